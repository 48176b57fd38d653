#pragma once
// The objectNames of the tray icon's menu and its items, which language files and tests look for.

namespace quillo::tray_icon_names {

inline constexpr char kMenu[] = "MainPopupMenu";
inline constexpr char kShowMainWindowCommand[] = "ShowFacebookchatclient1";
inline constexpr char kSignOutCommand[] = "Signout2";
inline constexpr char kExitCommand[] = "Exit2";

} // namespace quillo::tray_icon_names
