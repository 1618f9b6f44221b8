#pragma once
// The default input back-end: named virtual buttons and axes, created by the first operation
// that names them, fed by one device each frame, queried by name and heard through listeners.
//
//   auto helper = std::make_shared<DefaultInputHelper>();
//   helper->AddButtonPerformed("Space", ButtonCallback(this, &Player::Jump));
//   helper->SetButtonDown("Space");      // Jump("Space"); GetButtonDown("Space") this frame
//
// A press or release "this frame" is its frame number compared with the current one, so no
// per-frame pass clears flags. An axis keeps its value when the new one is approximately equal
// (Mathf::Approximately), and its listeners then hear nothing. Buttons and axes keep the order
// they were registered in, which is the order ResetAll walks them (axes first). Listener lists
// run as they stood when the call began; no query or call allocates. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/Runtime/Input/Helper/IInputHelper.hpp"
#include "framework/Runtime/Tween/Tweens/ListenerList.hpp"

namespace CorvidFramework::Core {

class DefaultInputHelper : public IInputHelper {
 public:
  class VirtualButton {
   public:
    explicit VirtualButton(std::string name) : Name(std::move(name)) {}
    void Began();
    void Pressed();
    void Released();

    std::string Name;
    int _pressedFrame = -5;
    int _releasedFrame = -5;
    bool _pressed = false;
    ListenerList<const std::string&> Started;
    ListenerList<const std::string&> Performed;
    ListenerList<const std::string&> Canceled;
  };

  class VirtualAxis {
   public:
    explicit VirtualAxis(std::string name) : Name(std::move(name)) {}
    // The change test: an approximately equal value is no change.
    void Set(float value);

    std::string Name;
    float _value = 0;
    ListenerList<float> ValueChanged;
  };

  DefaultInputHelper() = default;

  InputDeviceBase* Device() const override { return _device; }
  void set_Device(InputDeviceBase* device) { _device = device; }
  bool IsEnableInputDevice() const override { return _isEnableInputDevice; }
  void set_IsEnableInputDevice(bool value) override;
  alder::Vector3 MousePosition() const override { return _mousePosition; }
  void set_MousePosition(const alder::Vector3& position) { _mousePosition = position; }
  bool AnyKey() const override;
  bool AnyKeyDown() const override;

  bool IsExistVirtualAxis(std::string_view name) const override;
  bool IsExistVirtualButton(std::string_view name) const override;
  void RegisterVirtualAxis(std::string_view name) override { Axis(name); }
  void RegisterVirtualButton(std::string_view name) override { Button(name); }
  void UnRegisterVirtualAxis(std::string_view name) override;
  void UnRegisterVirtualButton(std::string_view name) override;
  void SetVirtualMousePosition(const alder::Vector3& position) override {
    _mousePosition = position;
  }

  void SetButtonStart(std::string_view name) override;
  void SetButtonDown(std::string_view name) override;
  void SetButtonUp(std::string_view name) override;
  void SetAxisPositive(std::string_view name) override { SetAxis(name, 1); }
  void SetAxisNegative(std::string_view name) override { SetAxis(name, -1); }
  void SetAxisZero(std::string_view name) override { SetAxis(name, 0); }
  void SetAxis(std::string_view name, float value) override;

  void AddButtonStarted(std::string_view name, ButtonCallback callback) override;
  void AddButtonPerformed(std::string_view name, ButtonCallback callback) override;
  void AddButtonCanceled(std::string_view name, ButtonCallback callback) override;
  void AddAxisValueChanged(std::string_view name, AxisCallback callback) override;
  // These never create the button or axis.
  void RemoveButtonStarted(std::string_view name, const ButtonCallback& callback) override;
  void RemoveButtonPerformed(std::string_view name, const ButtonCallback& callback) override;
  void RemoveButtonCanceled(std::string_view name, const ButtonCallback& callback) override;
  void RemoveAxisValueChanged(std::string_view name, const AxisCallback& callback) override;
  void ClearAllAction() override;

  bool GetButton(std::string_view name) override;
  bool GetButtonDown(std::string_view name) override;
  bool GetButtonUp(std::string_view name) override;
  // With `raw`, the value's sign: -1, 0 or 1.
  float GetAxis(std::string_view name, bool raw) override;

  bool GetKey(alder::KeyCode keyCode) const override;
  bool GetKeyDown(alder::KeyCode keyCode) const override;
  bool GetKeyUp(alder::KeyCode keyCode) const override;
  bool GetKey(alder::KeyCode keyCode1, alder::KeyCode keyCode2) const override;
  bool GetKeyDown(alder::KeyCode keyCode1, alder::KeyCode keyCode2) const override;
  bool GetKeyUp(alder::KeyCode keyCode1, alder::KeyCode keyCode2) const override;
  bool GetKey(alder::KeyCode keyCode1, alder::KeyCode keyCode2,
              alder::KeyCode keyCode3) const override;
  bool GetKeyDown(alder::KeyCode keyCode1, alder::KeyCode keyCode2,
                  alder::KeyCode keyCode3) const override;
  bool GetKeyUp(alder::KeyCode keyCode1, alder::KeyCode keyCode2,
                alder::KeyCode keyCode3) const override;

  void OnInit() override;
  void OnUpdate() override;
  void OnTerminate() override;
  void OnPause() override { ResetAll(); }
  void OnResume() override {}
  // Neither starts the new device nor shuts the old one down.
  void LoadDevice(InputDeviceBase* device) override { _device = device; }
  void ResetAll() override;

 private:
  // Names compared exactly; looked up without making a text.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept {
      return std::hash<std::string_view>{}(name);
    }
  };
  template <class T>
  using Table = std::unordered_map<std::string, std::shared_ptr<T>, NameHash, std::equal_to<>>;

  // Registers the name when it is new. Shared: an entry unregistered by its own listener lives
  // until the call that runs it returns.
  const std::shared_ptr<VirtualButton>& Button(std::string_view name);
  const std::shared_ptr<VirtualAxis>& Axis(std::string_view name);
  VirtualButton* FindButton(std::string_view name) const;
  VirtualAxis* FindAxis(std::string_view name) const;

  bool _isEnableInputDevice = true;
  Table<VirtualAxis> _virtualAxes;
  Table<VirtualButton> _virtualButtons;
  // Registration order.
  std::vector<std::shared_ptr<VirtualAxis>> _axisOrder;
  std::vector<std::shared_ptr<VirtualButton>> _buttonOrder;
  InputDeviceBase* _device = nullptr;
  alder::Vector3 _mousePosition{};
};

}  // namespace CorvidFramework::Core
