#pragma once
// Base of process-wide service objects that are not modules: one object per class, found by
// class. The table starts with one object of every concrete registered subclass whose full
// name lies in the framework ("CorvidFramework." ...), made without calling Init(); GetInstance
// makes the others on first use and calls Init(). Main thread only.
#include <memory>
#include <type_traits>
#include <unordered_map>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/type_registry.hpp"

namespace CorvidFramework::Core {

class StaticModule {
 public:
  using Table = std::unordered_map<const alder::TypeInfo*, std::shared_ptr<StaticModule>>;

  virtual ~StaticModule() = default;
  virtual void OnEnterGame() = 0;
  virtual void OnQuitGame() = 0;

  static const Table& GetStaticModule();
  // The stored object, or null.
  static StaticModule* GetStaticModuleByType(const alder::TypeInfo& type);
  template <class T>
  static T* GetStaticModuleByType() {
    return dynamic_cast<T*>(GetStaticModuleByType(alder::TypeRegistry::Get<T>()));
  }

 protected:
  StaticModule() = default;
  virtual void Init() = 0;

  // The object of class T, made (and initialised) on first use. A stored object of another
  // class is an InvalidCastException.
  template <class T>
  requires std::is_base_of_v<StaticModule, T> && std::is_default_constructible_v<T>
  static T* GetInstance() {
    const alder::TypeInfo& type = alder::TypeRegistry::Get<T>();
    Table& table = MutableTable();
    if (auto it = table.find(&type); it != table.end()) {
      if (!it->second) return nullptr;
      T* stored = dynamic_cast<T*>(it->second.get());
      if (!stored) throw alder::InvalidCastException();
      return stored;
    }
    auto created = std::make_shared<T>();
    T* result = created.get();
    table[&type] = std::move(created);
    static_cast<StaticModule*>(result)->Init();
    return result;
  }

 private:
  static Table& MutableTable();
};

}  // namespace CorvidFramework::Core
