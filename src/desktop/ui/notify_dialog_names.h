#pragma once
// The objectNames of a notice and its controls, which language files, skins and tests look for.

namespace quillo::notify_dialog_names {

inline constexpr char kWindow[] = "TNotifyDlg";
inline constexpr char kTextLabel[] = "Label1";
inline constexpr char kCloseButton[] = "SpeedButton1";
inline constexpr char kCaptionCloseBox[] = "closeBox";
inline constexpr char kLifetimeTimer[] = "Timer1";

} // namespace quillo::notify_dialog_names
