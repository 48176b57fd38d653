#pragma once
// Draws every node of the contact tree itself: the selection background as the style paints
// it, the node's picture from ImageList1 (which the tree names), and its text in the look of
// LookOfBuddyNode. A friend's cut name is whole in the row's tooltip, as plain text.
//
// Thread: main thread only. Owned by the tree that installs it.

#include <QImage>
#include <QList>
#include <QStyledItemDelegate>
#include <functional>

#include "contacts/ui/buddy_node_look.h"

namespace quillo {

class BuddyTreeDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit BuddyTreeDelegate(QObject* parent = nullptr);

    void setHideOffline(bool hide) { hideOffline_ = hide; }
    // The row's picture (BuddyIcon); the tree knows it, not the model.
    void setIconOf(std::function<int(const QModelIndex&)> iconOf) { iconOf_ = std::move(iconOf); }
    // The row's tooltip text, already plain; empty for none.
    void setToolTipOf(std::function<QString(const QModelIndex&)> toolTipOf) {
        toolTipOf_ = std::move(toolTipOf);
    }

    // The kind of the node at index: the first top-level row is the Online group.
    static BuddyNodeKind kindOf(const QModelIndex& index);
    // Where the node's picture is drawn inside its row.
    static QRect iconArea(const QRect& row);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    // Drawn again when the tree paints at another device pixel ratio (another screen).
    mutable QList<QImage> images_;
    mutable qreal imagesRatio_ = 1;
    bool hideOffline_ = false;
    std::function<int(const QModelIndex&)> iconOf_;
    std::function<QString(const QModelIndex&)> toolTipOf_;
};

} // namespace quillo
