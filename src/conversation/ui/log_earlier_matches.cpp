/*
 * Counts the matches that lie above the loader's top, that is, in the part of the log not yet read
 * into the view. LogSearch reports them a block at a time, and they are kept in a map from block
 * offset to count, with their sum in count_. When older blocks are read in, the blocks now in the
 * view are dropped. A reset starts the count again for the same words.
 */
#include "conversation/ui/log_earlier_matches.h"

#include "conversation/ui/log_view_loader.h"

namespace quillo {

LogEarlierMatches::LogEarlierMatches(LogViewLoader* loader, QObject* parent)
    : EarlierMatches(parent)
    , loader_(loader) {
    connect(&search_, &LogSearch::blocksFound, this, &LogEarlierMatches::found);
    connect(loader_, &LogViewLoader::olderLoaded, this, [this] {
        forgetShown();
        emit changed();
    });
    // Another log: its own matches, for the same words.
    connect(loader_, &LogViewLoader::reset, this, &LogEarlierMatches::restart);
}

void LogEarlierMatches::find(const QString& words) {
    // The same words again keep the count that is done or under way; it is not started over.
    if (words == words_)
        return;
    words_ = words;
    restart();
}

void LogEarlierMatches::restart() {
    search_.cancel();
    blocks_.clear();
    count_ = 0;
    // With empty words, or nothing above top, nothing is counted; changed is still emitted so the
    // bar shows no earlier matches.
    if (!words_.isEmpty() && loader_->hasOlder())
        search_.countInLog(loader_->path(), loader_->top(), words_);
    emit changed();
}

void LogEarlierMatches::found(const QList<LogBlockMatches>& blocks) {
    for (const LogBlockMatches& block : blocks) {
        // Only blocks above top count, and emplace refuses an offset already held, so a block
        // reported twice is added once.
        if (block.offset < loader_->top() && blocks_.emplace(block.offset, block.count).second)
            count_ += block.count;
    }
    emit changed();
}

void LogEarlierMatches::forgetShown() {
    // lower_bound finds the first block at or after the new top: it and every block after it are
    // in the view now.
    for (auto shown = blocks_.lower_bound(loader_->top()); shown != blocks_.end();) {
        count_ -= shown->second;
        shown = blocks_.erase(shown);
    }
}

bool LogEarlierMatches::bringLast() {
    if (blocks_.empty())
        return false;
    // The highest offset is the block nearest the view's top, that is, the last of the earlier
    // matches.
    loader_->loadBackTo(blocks_.rbegin()->first);
    return true;
}

bool LogEarlierMatches::bringFirst() {
    if (blocks_.empty())
        return false;
    loader_->loadBackTo(blocks_.begin()->first);
    return true;
}

} // namespace quillo
