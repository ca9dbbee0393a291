#pragma once
// The click every menu button makes: GenericButtonClip of the clip holder, through the audio
// utility's effects channel. Silent when there is no living holder or clip.
void PlayMenuClick();
