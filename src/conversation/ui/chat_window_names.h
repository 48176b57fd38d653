#pragma once
// The objectNames of the chat window and its own controls, which language files, skins and
// tests look for; its tabs' names are in chat_tab_names.h.

namespace quillo::chat_window_names {

inline constexpr char kWindow[] = "TChatDlg";
inline constexpr char kTabs[] = "PageControl1";
inline constexpr char kStatusBar[] = "StatusBar1";
inline constexpr char kClearingPanel[] = "pnClearHistory";
inline constexpr char kSaveDialog[] = "SaveDialog1";

} // namespace quillo::chat_window_names
