/*
 * Holds the hits of a log search, appended in batches as they arrive, and serves each one as a row
 * of three plain-text columns. The line's match ranges are given apart under MarksRole for the
 * delegate. The captions given to setCaptions become the horizontal header.
 */
#include "conversation/ui/log_hits_model.h"

namespace quillo {

LogHitsModel::LogHitsModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void LogHitsModel::setCaptions(const QString& friendCaption, const QString& dateCaption,
                               const QString& lineCaption) {
    captions_[FriendColumn] = friendCaption;
    captions_[DateColumn] = dateCaption;
    captions_[LineColumn] = lineCaption;
    // Only the header text changed, so views re-read every column's caption and no rows.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void LogHitsModel::clear() {
    if (hits_.isEmpty())
        return;
    // The reset is skipped when already empty, so views get no needless reset notice.
    beginResetModel();
    hits_.clear();
    endResetModel();
}

void LogHitsModel::append(const QList<LogHit>& hits) {
    if (hits.isEmpty())
        return;
    // New rows follow the held ones: with 5 held and 3 appended, rows 5 to 7 are announced.
    beginInsertRows({}, int(hits_.size()), int(hits_.size() + hits.size()) - 1);
    hits_.append(hits);
    endInsertRows();
}

int LogHitsModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent is a cell, which has no children.
    return parent.isValid() ? 0 : int(hits_.size());
}

int LogHitsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LogHitsModel::data(const QModelIndex& index, int role) const {
    // A row past the list, or an invalid index, gives an empty value rather than reading out of
    // range.
    if (!index.isValid() || index.row() >= hits_.size())
        return {};
    const LogHit& hit = hits_[index.row()];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (index.column()) {
        case FriendColumn:
            return hit.friendName;
        case DateColumn:
            return hit.when;
        case LineColumn:
            return hit.line;
        default:
            return {};
        }
    }
    // Only the line column carries marks; any other column asked for MarksRole gives an empty
    // value.
    if (role == MarksRole && index.column() == LineColumn)
        return QVariant::fromValue(hit.marks);
    return {};
}

QVariant LogHitsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnCount)
        return captions_[section];
    // Vertical headers and other roles are left to the base class.
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace quillo
