#pragma once
// A recorded step of a sequence, replayed on every loop: the tween is reset for a replay
// (ReplayReset), marked complete again when it completes, and appended or joined once more.
#include "framework/Runtime/Tween/Tweens/TweenHandle.hpp"

namespace CorvidFramework::Core {

class Sequence;

class Command {
 public:
  explicit Command(Sequence* sequence) : sequence(sequence) {}
  virtual ~Command() = default;
  virtual void Execute() = 0;

 protected:
  Sequence* sequence;
};

class AppendTweenCommand final : public Command {
 public:
  AppendTweenCommand(Sequence* sequence, TweenHandle tween) : Command(sequence), tween(tween) {}
  void Execute() override;

 private:
  TweenHandle tween;
};

class JoinTweenCommand final : public Command {
 public:
  JoinTweenCommand(Sequence* sequence, TweenHandle tween) : Command(sequence), tween(tween) {}
  void Execute() override;

 private:
  TweenHandle tween;
};

}  // namespace CorvidFramework::Core
