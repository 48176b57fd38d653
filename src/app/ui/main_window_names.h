#pragma once
// The objectNames of the main window's controls that other windows' code, the language files
// and the tests look for: the names the controls have always had.

namespace quillo::main_window_names {

inline constexpr char kEmailField[] = "txtEmail";
inline constexpr char kPasswordField[] = "txtPassword";
inline constexpr char kRememberBox[] = "chkremember";
inline constexpr char kAutoSignInBox[] = "chkAuto";
inline constexpr char kSignInButton[] = "btnSignin";
inline constexpr char kCancelButton[] = "btnCancel";
inline constexpr char kSendMailLink[] = "lbSendMail";
inline constexpr char kSendWallLink[] = "lbSendWall";
inline constexpr char kSignOutCommand[] = "Signout1";

} // namespace quillo::main_window_names
