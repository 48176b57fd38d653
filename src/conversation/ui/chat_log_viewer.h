#pragma once
// The chat log viewer (window `TchatlogDlg`): a window of its own, with its own taskbar button,
// that shows the log of one conversation in a conversation view. A log of any size opens at its
// newest lines at once; the older ones are read in as the reader scrolls up (LogViewLoader), and
// finding (Ctrl+F) goes through the whole log, reading in what it goes to.
//
// A log is read when the viewer is shown or activated after a new log was asked for, never on
// every switch back to it, so a long log the user is reading is not reloaded under them.
//
// Thread and ownership: main thread only. Created hidden once and reused; closing only hides it.

#include <QString>
#include <QWidget>

namespace quillo {

class ConversationView;
class FindBar;
class LanguageStrings;
class LogEarlierMatches;
class LogViewLoader;

class ChatLogViewer : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 731;
    static constexpr int kHeight = 399;

    // emoticonFolderUrl: "file://" and the folder of the emoticon pictures, the only files the
    // view loads. strings must outlive the viewer.
    ChatLogViewer(const LanguageStrings& strings, const QString& emoticonFolderUrl,
                  QWidget* parent = nullptr);

    // Shows the log at path, captioned with the tab's caption (msgChatHistoryCaption), and
    // brings the viewer to the front, restored if it was minimised. A viewer that is open
    // already shows the new log at once.
    void showChatLog(const QString& path, const QString& tabCaption);
    // showChatLog, then the log read in down to the message whose block starts at blockOffset
    // (ChatLogReader's offsets), that message shown, and words found from its text on.
    void showChatLogAt(const QString& path, const QString& tabCaption, qint64 blockOffset,
                       const QString& words);

    QString path() const { return path_; }
    bool loadPending() const { return loadPending_; }
    ConversationView* view() const { return view_; }
    // Finding in the log (Ctrl+F), under it; hidden until asked for.
    FindBar* findBar() const { return findBar_; }
    LogViewLoader* loader() const { return loader_; }
    LogEarlierMatches* earlierMatches() const { return earlier_; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void loadPendingLog();

    const LanguageStrings& strings_;
    ConversationView* view_ = nullptr;
    FindBar* findBar_ = nullptr;
    LogViewLoader* loader_ = nullptr;
    LogEarlierMatches* earlier_ = nullptr;
    QString path_;
    bool loadPending_ = false;
    bool placed_ = false;
};

} // namespace quillo
