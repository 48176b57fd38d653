#pragma once
// The chat window's row of tabs, in which a tab with unseen lines has its caption in bold.
// QTabBar has no bold of its own for one tab: the row's style draws the caption of such a tab
// with a bold font, and the row makes the tab wide enough for it. (A skin that draws the tabs
// itself may draw them its own way; the count in the caption still tells.)
//
// Thread: the user-interface thread.

#include <QTabBar>
#include <QTabWidget>

namespace quillo {

class UnreadTabBar final : public QTabBar {
    Q_OBJECT
public:
    explicit UnreadTabBar(QWidget* parent = nullptr);

    // Whether the tab at index shows its caption in bold. Kept with the tab as it moves.
    void setTabBold(int index, bool bold);
    bool isTabBold(int index) const;

protected:
    QSize tabSizeHint(int index) const override;
};

// A tab widget with an UnreadTabBar for its row.
class UnreadTabWidget final : public QTabWidget {
    Q_OBJECT
public:
    explicit UnreadTabWidget(QWidget* parent = nullptr);

    UnreadTabBar* unreadTabBar() const { return bar_; }

private:
    UnreadTabBar* bar_ = nullptr;
};

} // namespace quillo
