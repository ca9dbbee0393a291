/*
 * Moves through the pages by switching the old one off and the next one on around the
 * TutorialCheck counter, and resets that counter on wrap and on close.
 */
#include "menus/TutorialPannelHandler.h"

#include "platform/tween/Tween.h"

void TutorialPannelHandler::Page(int i, bool on) {
  dl::GameObject* pages = TutorialScreens.Get();
  if (!pages || i < 0) return;
  if (dl::GameObject* p = pages->GetChild(static_cast<size_t>(i))) p->SetActive(on);
}

void TutorialPannelHandler::StepForward() {
  Page(TutorialCheck, false);
  Page(TutorialCheck + 1, true);
  ++TutorialCheck;
}

void TutorialPannelHandler::TutorialScreenRightBtnClick() {
  // At 3 the step still runs and shows page 4; at 4 the counter returns to 0 instead.
  if (TutorialCheck <= kLastPage - 1) {
    StepForward();
    return;
  }
  TutorialCheck = 0;
  Page(0, true);
  if (dl::GameObject* pages = TutorialScreens.Get())
    if (pages->childCount() > 0) pages->GetChild(pages->childCount() - 1)->SetActive(false);
}

void TutorialPannelHandler::TutorialScreenLeftBtnClick() {
  // There is no page after the last: stepping on would leave the panel empty.
  if (TutorialCheck >= kLastPage) return;
  StepForward();
}

void TutorialPannelHandler::TutorialCloseBtnClick() {
  TutorialCheck = 0;
  dl::GameObject* pages = TutorialScreens.Get();
  if (!pages) return;
  // Page 0 is made ready before the shrink starts, whichever page was open.
  for (dl::GameObject* p : pages->children()) p->SetActive(false);
  Page(0, true);
  dl::GameObject* content = pages->parent();
  if (!content) return;
  // The callback holds a copy of the handle instead of this, and looks the panel up again when the
  // tween ends, as it may be gone by then.
  dl::Handle<dl::GameObject> panel = TutorialPannel;
  dl::Tween::Scale(content, 0.0f, kCloseSeconds).Ease(dl::Ease::OutBack).OnComplete([panel] {
    if (dl::GameObject* p = panel.Get()) p->SetActive(false);
  });
}
