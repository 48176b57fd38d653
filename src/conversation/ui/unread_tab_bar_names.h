#pragma once
// The objectName of the chat window's tab row: the one QTabWidget gives its own row, which the
// tab order and the tests look for.

namespace quillo::unread_tab_bar_names {

inline constexpr char kTabRow[] = "qt_tabwidget_tabbar";

} // namespace quillo::unread_tab_bar_names
