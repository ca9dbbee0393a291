#pragma once
// The tutorial's pages: five children of TutorialScreens, one shown at a time. The right arrow
// steps forward and wraps from the last page to the first; the left arrow steps forward too
// (it never goes back) and stays put on the last page. Closing shrinks the content and always
// starts the next opening at the first page.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class TutorialPannelHandler : public dl::Component {
 public:
  static constexpr int kLastPage = 4;
  static constexpr float kCloseSeconds = 0.35f;

  dl::Handle<dl::GameObject> TutorialPannel;
  dl::Handle<dl::GameObject> TutorialScreens;  // pages 0..4; its parent is the content that shrinks
  int TutorialCheck = 0;                       // page shown

  void TutorialScreenRightBtnClick();
  void TutorialScreenLeftBtnClick();
  void TutorialCloseBtnClick();

 private:
  void Page(int i, bool on);
  void StepForward();
};
