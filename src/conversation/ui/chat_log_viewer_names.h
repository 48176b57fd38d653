#pragma once
// The objectNames of the chat log viewer and its view, which language files, skins and tests
// look for.

namespace quillo::chat_log_viewer_names {

inline constexpr char kWindow[] = "TchatlogDlg";
inline constexpr char kView[] = "WebBrowser1";

} // namespace quillo::chat_log_viewer_names
