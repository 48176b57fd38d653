#pragma once
// LogEarlierMatches: for the log viewer's find bar, the matches in the part of the log that is
// not in the view yet. They are counted on a worker (LogSearch), block by block, the nearest
// first; a block read into the view since no longer counts here, since the bar finds it in the
// view. Going to one of them reads the log into the view down to its block.
//
// Thread: the user-interface thread. The loader must outlive it.

#include <map>

#include "conversation/log_search.h"
#include "conversation/ui/earlier_matches.h"

namespace quillo {

class LogViewLoader;

class LogEarlierMatches final : public EarlierMatches {
    Q_OBJECT
public:
    explicit LogEarlierMatches(LogViewLoader* loader, QObject* parent = nullptr);

    void find(const QString& words) override;
    int count() const override { return count_; }
    bool bringLast() override;
    bool bringFirst() override;

    // Whether the count is still being made.
    bool counting() const { return search_.running(); }

private:
    void restart();
    void found(const QList<LogBlockMatches>& blocks);
    // Drops the blocks that are in the view now.
    void forgetShown();

    LogViewLoader* loader_;
    LogSearch search_;
    QString words_;
    std::map<qint64, int> blocks_; // matches by the offset of their block
    int count_ = 0;
};

} // namespace quillo
