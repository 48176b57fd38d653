#pragma once
// The "Search chat logs" window (TSearchLogsDlg): a field for words and the list of every line
// of the account's chat logs that holds them, with its friend and its date, the words in bold.
// The search runs on a worker (LogSearch) and its hits show as they come; typing on starts it
// anew. A double click on a hit (or Enter) asks for the log viewer at that line.
//
// Thread and ownership: the user-interface thread. Created hidden once and reused; closing it
// hides it and stops a search under way.

#include <QString>
#include <QWidget>

#include "session/contact_id.h"

class QLabel;
class QLineEdit;
class QTimer;
class QTreeView;

namespace quillo {

class LanguageStrings;
class LogHitsModel;
class LogSearch;
struct LogSearchOutcome;

class SearchLogsWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kWindowName = "TSearchLogsDlg";
    static constexpr const char* kFieldName = "edtSearchLogs";
    static constexpr const char* kListName = "lstLogHits";
    static constexpr const char* kStatusName = "lblSearchLogs";
    // Typing waits this long for the next key before searching.
    static constexpr int kTypingPauseMs = 200;

    // strings must outlive the window.
    explicit SearchLogsWindow(const LanguageStrings& strings, QWidget* parent = nullptr);
    ~SearchLogsWindow() override;

    // Whose logs are searched, and where they are (UserDataFolder by default): the account's,
    // or every log of the folder when account is invalid (before anyone signed in).
    void setLogs(const QString& folder, ContactId account);
    // Shows the window in front, the keys in its field.
    void open();

    QLineEdit* field() const { return field_; }
    QTreeView* list() const { return list_; }
    QLabel* status() const { return status_; }
    LogHitsModel* hits() const { return model_; }
    bool searching() const;

signals:
    // The log viewer is wanted on the log at path, captioned with the friend's name, at the
    // message whose block starts at blockOffset, with words found there.
    void openHitRequested(const QString& path, const QString& caption, qint64 blockOffset,
                          const QString& words);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search();
    void finished(const LogSearchOutcome& outcome);
    void showProgress();
    void openHit(const QModelIndex& index);

    const LanguageStrings& strings_;
    QLineEdit* field_ = nullptr;
    QLabel* status_ = nullptr;
    QTreeView* list_ = nullptr;
    LogHitsModel* model_ = nullptr;
    LogSearch* search_ = nullptr;
    QTimer* typing_ = nullptr;
    QString folder_;
    ContactId account_;
    QString searched_;      // the words of the search shown
    bool complete_ = false; // that search ran to its end
};

} // namespace quillo
