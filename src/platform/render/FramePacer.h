#pragma once
// How long the windowed loop waits after each frame, so a menu does not burn every core: frames
// are held to a cap. The cap is the player's setting, or else the display's refresh rate; when
// vsync is off, or on but without effect (frames come much faster than the display refreshes,
// as under a bare X server), 144. Whether vsync works is judged from the first frames' pace.
// Menus stop at the refresh rate (60 when unknown) whatever the cap.
//
//   FramePacer pacer({.setting = settings.frameCap(), .vsync = true, .refreshHz = 60});
//   ... after each present:  SleepFor(pacer.FrameDone(now));
#include <deque>

namespace dl {

class FramePacer {
 public:
  static constexpr int kNoVsyncCap = 144;
  // Menus (frames without a 3D scene) are never drawn faster than the display refreshes, or
  // than this when its rate is not known: faster frames show nothing new and cost a core each
  // on software GL.
  static constexpr int kMenuCapUnknownDisplay = 60;
  static constexpr int kJudgeFrames = 60;  // frames watched before believing vsync

  struct Config {
    int setting = 0;    // 0: follow the display
    bool vsync = true;  // asked for
    int refreshHz = 0;  // 0: unknown
  };

  explicit FramePacer(Config config) { Reconfigure(config); }
  void Reconfigure(Config config);

  // Call once a frame right after it was shown, with a steady clock in seconds. Returns the
  // seconds to wait before the next frame starts (0 when the frame already took long enough).
  // `swapped`: false for a frame that showed nothing new and waited on no swap, which says
  // nothing about vsync.
  double FrameDone(double now, bool swapped = true);
  // The frame that starts after the wait (the wait is not measured as work).
  void FrameStarted(double now) { started_ = now; }

  // Whether the frames now show a menu (no 3D, or 3D that the player is not playing in: a
  // weapon on a turntable, a level under a panel); the next wait follows it.
  void SetShowingMenu(bool menu) { menu_ = menu; }
  int cap() const;
  bool vsyncJudged() const { return judged_; }
  bool vsyncWorks() const { return vsyncWorks_; }

  // Frame time statistics over the last second of frames, in milliseconds.
  double averageFrameMs() const;
  double worstFrameMs() const;

 private:
  int PlayCap() const;

  Config config_;
  bool menu_ = false;
  double started_ = -1.0;
  double lastShown_ = -1.0;
  int judgedFrames_ = 0;
  double judgedSeconds_ = 0.0;
  bool judged_ = false;
  bool vsyncWorks_ = false;
  std::deque<double> recent_;  // whole frame intervals, seconds
};

}  // namespace dl
