#include "conversation/ui/unread_tab_bar.h"

#include "conversation/ui/unread_tab_bar_names.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionTab>

namespace quillo {

namespace {

QFont boldFont(QFont font) {
    font.setBold(true);
    return font;
}

// The caption's width as the row measures it ("&&" one "&", a single "&" marking a letter).
int captionWidth(const QFont& font, const QString& text) {
    return QFontMetrics(font).size(Qt::TextShowMnemonic, text).width();
}

// Draws the caption of a bold tab with a bold font; everything else as the style would.
class BoldCaptionStyle final : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* bar = qobject_cast<const UnreadTabBar*>(widget);
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (element == CE_TabBarTabLabel && bar && tab && bar->isTabBold(tab->tabIndex)) {
            painter->save();
            painter->setFont(boldFont(painter->font()));
            QProxyStyle::drawControl(element, option, painter, widget);
            painter->restore();
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace

UnreadTabBar::UnreadTabBar(QWidget* parent)
    : QTabBar(parent) {
    // The application's style underneath (a new instance of it: a proxy owns its base).
    auto* style = new BoldCaptionStyle;
    style->setParent(this);
    setStyle(style);
}

void UnreadTabBar::setTabBold(int index, bool bold) {
    if (index < 0 || index >= count() || isTabBold(index) == bold)
        return;
    setTabData(index, bold);
    // The wider caption needs a wider tab: setting the caption lays the row out again.
    setTabText(index, tabText(index));
}

bool UnreadTabBar::isTabBold(int index) const {
    return index >= 0 && index < count() && tabData(index).toBool();
}

QSize UnreadTabBar::tabSizeHint(int index) const {
    QSize size = QTabBar::tabSizeHint(index);
    if (!isTabBold(index))
        return size;
    const QString text = tabText(index);
    const int wider = captionWidth(boldFont(font()), text) - captionWidth(font(), text);
    if (wider <= 0)
        return size;
    if (shape() == RoundedWest || shape() == RoundedEast || shape() == TriangularWest ||
        shape() == TriangularEast)
        size.rheight() += wider;
    else
        size.rwidth() += wider;
    return size;
}

UnreadTabWidget::UnreadTabWidget(QWidget* parent)
    : QTabWidget(parent)
    , bar_(new UnreadTabBar(this)) {
    // The name QTabWidget gives its own row, which the tab order and walks look for.
    bar_->setObjectName(QString::fromLatin1(unread_tab_bar_names::kTabRow));
    setTabBar(bar_);
}

} // namespace quillo
