#pragma once
// MarkedLineDelegate: draws a line of text with some stretches of it in bold (the words a search
// found), from the line as plain text and the stretches apart (LogHitsModel::MarksRole). Nothing
// of the line is read as markup. A long line is shown from a little before its first mark, so
// that the mark is in sight.
//
// Thread: the user-interface thread.

#include <QStyledItemDelegate>

namespace quillo {

class MarkedLineDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Characters of a long line shown before its first mark.
    static constexpr int kLeadIn = 24;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace quillo
