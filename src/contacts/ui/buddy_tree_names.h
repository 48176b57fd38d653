#pragma once
// The objectNames of the contact tree, its context menu and the menu's commands, which language
// files, skins and tests look for.

namespace quillo::buddy_tree_names {

inline constexpr char kTree[] = "TreeView1";
inline constexpr char kContextMenu[] = "PopupMenu1";
inline constexpr char kSendMessageCommand[] = "Sendmessage1";
inline constexpr char kRecommendCommand[] = "RecommendQuilloForFaceBook1";
inline constexpr char kWriteToWallCommand[] = "Writetouserswall1";
inline constexpr char kSendMailCommand[] = "Sendmail1";

} // namespace quillo::buddy_tree_names
