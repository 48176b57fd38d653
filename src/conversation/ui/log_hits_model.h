#pragma once
// LogHitsModel: the hits of a search through the chat logs as a table for a view: the friend,
// the date and the line that holds the words. Every text is the friend's or the log's, so it is
// given as plain text only; where the words are in the line is given apart (MarksRole), for a
// delegate to show them without any markup.
//
// Thread: the user-interface thread.

#include <QAbstractTableModel>
#include <QList>

#include "conversation/log_search.h"

namespace quillo {

class LogHitsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { FriendColumn, DateColumn, LineColumn, ColumnCount };
    // The line column's marks, as a QList<TextRange> in a QVariant.
    static constexpr int MarksRole = Qt::UserRole + 1;

    explicit LogHitsModel(QObject* parent = nullptr);

    // The column captions, in the language in use.
    void setCaptions(const QString& friendCaption, const QString& dateCaption,
                     const QString& lineCaption);

    void clear();
    void append(const QList<LogHit>& hits);
    const LogHit& hit(int row) const { return hits_[row]; }
    const QList<LogHit>& hits() const { return hits_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<LogHit> hits_;
    QString captions_[ColumnCount];
};

} // namespace quillo
