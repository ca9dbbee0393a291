#pragma once
// Desktop settings (controls, display, sound), kept apart from progress in
// DataPaths::ConfigDir()/settings.json and saved with the same atomic writer as the
// preferences. Every value is checked on load and on set: out-of-range numbers are clamped,
// values of the wrong type or form fall back to the default; each correction is logged.
// Keys the game does not know are dropped at the next save.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace dl {

struct Resolution {
  int width = 1280;
  int height = 720;
  bool operator==(const Resolution&) const = default;
};

class Settings {
 public:
  static constexpr float kMinSensitivity = 0.05f, kMaxSensitivity = 10.0f, kDefaultSensitivity = 1.0f;
  static constexpr float kMinFieldOfView = 60.0f, kMaxFieldOfView = 110.0f, kDefaultFieldOfView = 75.0f;
  static constexpr int kMinWidth = 320, kMaxWidth = 16384, kMinHeight = 200, kMaxHeight = 16384;
  static constexpr float kDefaultMusicVolume = 0.8f, kDefaultEffectsVolume = 1.0f;
  // Frames a second at most; 0 follows the display (its refresh rate with vsync on).
  static constexpr int kMinFrameCap = 30, kMaxFrameCap = 500;
  // Share of the window's width and height the 3D scene is drawn at (the UI stays sharp).
  static constexpr float kMinRenderScale = 0.5f, kMaxRenderScale = 1.0f;
  // Key bindings as the input system names them: action id -> key names (its own check).
  using BindingNames = std::map<std::string, std::vector<std::string>>;

  enum class OpenResult { New, Loaded, Recovered };

  Settings() = default;  // defaults, in memory
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  static Settings& Get();
  static std::filesystem::path DefaultPath();  // DataPaths::ConfigDir() / "settings.json"

  OpenResult Open(const std::filesystem::path& path);
  OpenResult Open() { return Open(DefaultPath()); }
  void OpenInMemory();  // defaults, never written
  const std::filesystem::path& path() const { return path_; }

  bool dirty() const { return dirty_; }
  // Same contract as Prefs::Flush.
  bool Flush();
  // Why the last save failed; empty while saves succeed.
  const std::string& lastError() const { return lastError_; }
  bool failing() const { return !lastError_.empty(); }
  // While held (a slider being dragged), the once-a-frame save waits: changes apply at once and
  // reach the disk when the hold ends. Flush() itself still writes.
  void HoldSaving(bool held) { savingHeld_ = held; }
  bool savingHeld() const { return savingHeld_; }
  std::string ToJson() const;
  void ResetToDefaults();

  float mouseSensitivity() const { return v_.mouseSensitivity; }
  bool invertMouseY() const { return v_.invertMouseY; }
  bool invertPadY() const { return v_.invertPadY; }
  float fieldOfView() const { return v_.fieldOfView; }
  bool fullscreen() const { return v_.fullscreen; }
  Resolution resolution() const { return v_.resolution; }
  bool vsync() const { return v_.vsync; }
  float musicVolume() const { return v_.musicVolume; }
  float effectsVolume() const { return v_.effectsVolume; }
  bool pauseOnFocusLoss() const { return v_.pauseOnFocusLoss; }
  int frameCap() const { return v_.frameCap; }
  bool showFrameTime() const { return v_.showFrameTime; }
  // The view kicks when the player fires or is hit (off for players whom the motion troubles).
  bool screenShake() const { return v_.screenShake; }
  // Windowed sessions are recorded beside the log, the last three kept (for bug reports).
  bool keepRecordings() const { return v_.keepRecordings; }
  float renderScale() const { return v_.renderScale; }
  // Actions missing here use their default keys.
  const BindingNames& bindings() const { return v_.bindings; }

  // Numbers are clamped to their range; a non-finite number leaves the value as it was.
  void SetMouseSensitivity(float v);
  void SetInvertMouseY(bool on);
  void SetInvertPadY(bool on);
  void SetFieldOfView(float degrees);
  void SetFullscreen(bool on);
  void SetResolution(int width, int height);
  void SetVsync(bool on);
  void SetMusicVolume(float v);
  void SetEffectsVolume(float v);
  void SetPauseOnFocusLoss(bool on);
  // 0, or clamped to kMinFrameCap..kMaxFrameCap.
  void SetFrameCap(int fps);
  void SetShowFrameTime(bool on);
  void SetScreenShake(bool on);
  void SetKeepRecordings(bool on);
  void SetRenderScale(float scale);
  void SetBindings(BindingNames names);

 private:
  struct Values {
    float mouseSensitivity = kDefaultSensitivity;
    bool invertMouseY = false;
    bool invertPadY = false;
    float fieldOfView = kDefaultFieldOfView;
    bool fullscreen = false;
    Resolution resolution;
    bool vsync = true;
    float musicVolume = kDefaultMusicVolume;
    float effectsVolume = kDefaultEffectsVolume;
    bool pauseOnFocusLoss = true;
    int frameCap = 0;
    bool showFrameTime = false;
    bool screenShake = true;
    bool keepRecordings = true;
    float renderScale = kMaxRenderScale;
    BindingNames bindings;
  };
  template <class T>
  void Assign(T& field, T value) {
    if (field == value) return;
    field = value;
    dirty_ = true;
  }

  Values v_;
  std::filesystem::path path_;
  bool dirty_ = false;
  bool writable_ = true;
  bool failing_ = false;
  std::string lastError_;
  bool savingHeld_ = false;
};

}  // namespace dl
