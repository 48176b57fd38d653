#pragma once
// The objectNames of the emoticon picker and its picture buttons, which language files, skins
// and tests look for. A button is named for its emoticon's code, given beside it.

namespace quillo::emoticon_picker_names {

inline constexpr char kWindow[] = "Tfrmemot";
inline constexpr char kPanel[] = "Panel1";

inline constexpr char kSmileButton[] = "SpeedButton1";      // :)
inline constexpr char kFrownButton[] = "SpeedButton2";      // :(
inline constexpr char kTongueButton[] = "SpeedButton3";     // :P
inline constexpr char kGrinButton[] = "SpeedButton4";       // :D
inline constexpr char kWinkButton[] = "SpeedButton5";       // ;)
inline constexpr char kGaspButton[] = "SpeedButton6";       // :O
inline constexpr char kSunglassesButton[] = "SpeedButton7"; // B)
inline constexpr char kGlassesButton[] = "SpeedButton8";    // 8)
inline constexpr char kCurlyLipsButton[] = "SpeedButton9";  // :3
inline constexpr char kGrumpyButton[] = "SpeedButton10";    // >:(
inline constexpr char kUnsureButton[] = "SpeedButton11";    // :/
inline constexpr char kCryButton[] = "SpeedButton12";       // :'(
inline constexpr char kDevilButton[] = "SpeedButton13";     // 3:)
inline constexpr char kKissButton[] = "SpeedButton14";      // :-*
inline constexpr char kAngelButton[] = "SpeedButton15";     // O:)
inline constexpr char kKikiButton[] = "SpeedButton16";      // ^_^
inline constexpr char kSquintButton[] = "SpeedButton17";    // -_-
inline constexpr char kConfusedButton[] = "SpeedButton18";  // O.o
inline constexpr char kUpsetButton[] = "SpeedButton19";     // >:O
inline constexpr char kHeartButton[] = "SpeedButton20";     // <3
inline constexpr char kPacmanButton[] = "SpeedButton21";    // :v
inline constexpr char kRobotButton[] = "SpeedButton22";     // :|]
inline constexpr char kWombatButton[] = "SpeedButton23";    // :wombat:

} // namespace quillo::emoticon_picker_names
