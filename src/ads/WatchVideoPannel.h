#pragma once
// Builds the in-level continue prompt under a canvas, inactive and at rest (box and buttons at
// scale 0), with its two buttons bound to WatchVideoHandler. The level scene's builder binds
// OnLevelFailedPannelShow and the level controller opens it.
//
//   WatchVideoPannel "WatchVideoPannel"     full-screen backdrop, inactive
//     0 "WatchVideoBox"                     the inner panel (Pannel)
//         0 "WatchVideoButton"              WatchVideoBtn -> WatchVideo()
//         1 "NoThanksButton"                NoThanksBtn  -> NoThanksBtnClicked()
//         2 "WatchVideoTitle", 3 "WatchVideoMessage"
namespace dl {
class Engine;
class GameObject;
}  // namespace dl
class WatchVideoHandler;

WatchVideoHandler* BuildWatchVideoPannel(dl::Engine& engine, dl::GameObject* canvas);
