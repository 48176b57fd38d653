/*
 * Paints each row of the contact tree by hand and gives it a size: the style's item panel, then a
 * picture, then the elided text in the look LookOfBuddyNode picks, then a focus frame. The tree
 * supplies the picture number and the tooltip text through the two callbacks; the delegate reads
 * only the display text from the model. Group or buddy, Online or Offline, is told by position
 * alone, through kindOf. The pictures are drawn once and again whenever a paint comes at another
 * device pixel ratio.
 */
#include "contacts/ui/buddy_tree_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include "contacts/ui/buddy_tree_images.h"

namespace quillo {
namespace {

constexpr int kMargin = 2;
constexpr int kTextGap = 4;

// A disabled row takes the Disabled colours whatever its focus; otherwise the window's activity
// chooses Active or Inactive.
QPalette::ColorGroup groupOf(const QStyleOptionViewItem& option) {
    if (!(option.state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
}

} // namespace

BuddyTreeDelegate::BuddyTreeDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
    , images_(DrawBuddyTreeImages()) {}

// A top-level row has an invalid parent, so it is a group; a friend is judged by its group's row,
// e.g. row 3 under row 1 is an OfflineBuddy.
BuddyNodeKind BuddyTreeDelegate::kindOf(const QModelIndex& index) {
    const QModelIndex group = index.parent();
    if (group.isValid())
        return group.row() == 0 ? BuddyNodeKind::OnlineBuddy : BuddyNodeKind::OfflineBuddy;
    return index.row() == 0 ? BuddyNodeKind::OnlineGroup : BuddyNodeKind::OfflineGroup;
}

// Centred vertically: were the row 20 high and the picture 16, its top would be row.top() + 2.
QRect BuddyTreeDelegate::iconArea(const QRect& row) {
    return QRect(row.left() + kMargin, row.top() + (row.height() - kBuddyIconSize) / 2,
                 kBuddyIconSize, kBuddyIconSize);
}

void BuddyTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

    QPalette palette = opt.palette;
    palette.setCurrentColorGroup(groupOf(opt));
    const bool selected = opt.state & QStyle::State_Selected;
    const BuddyNodeLook look = LookOfBuddyNode(kindOf(index), hideOffline_, selected, palette);

    painter->save();
    const qreal ratio = painter->device()->devicePixelRatioF();
    // Checked on every paint because paint is const; hence the mutable cache.
    if (ratio != imagesRatio_) {
        images_ = DrawBuddyTreeImages(ratio);
        imagesRatio_ = ratio;
    }
    const QRect iconRect = iconArea(opt.rect);
    const int icon = iconOf_ ? iconOf_(index) : kIconNone;
    // A number outside the list, such as a negative one, draws nothing.
    if (icon >= 0 && icon < images_.size())
        painter->drawImage(iconRect.topLeft(), images_.at(icon));

    QFont font = opt.font;
    font.setBold(look.bold);
    font.setItalic(look.italic);
    painter->setFont(font);
    painter->setPen(look.colour);
    // From kTextGap past the picture's right edge to kMargin before the row's end.
    const QRect textRect =
        opt.rect.adjusted(iconRect.right() + 1 - opt.rect.left() + kTextGap, 0, -kMargin, 0);
    const QString text = QFontMetrics(font).elidedText(opt.text, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();

    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.backgroundColor = palette.color(selected ? QPalette::Highlight : QPalette::Base);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

QSize BuddyTreeDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QFont font = option.font;
    // Measured bold so that the hint is wide enough for any look paint may choose.
    font.setBold(true); // the widest of the looks
    const QFontMetrics metrics(font);
    const QString text = index.data(Qt::DisplayRole).toString();
    return QSize(kMargin + kBuddyIconSize + kTextGap + metrics.horizontalAdvance(text) + kMargin,
                 qMax(kBuddyIconSize + 4, metrics.height() + 4));
}

} // namespace quillo

namespace quillo {

bool BuddyTreeDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                  const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString tip = toolTipOf_ ? toolTipOf_(index) : QString();
    // Returning true in both cases keeps the base class from showing a tooltip of its own.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), tip, view, option.rect);
    return true;
}

} // namespace quillo
