#pragma once
// The generated component API. A program declares each context's components once, as one X-macro
// table of rows
//
//     X(Name, name, KIND, EVENT, (Type, field), ...)
//
// in index order, where `name` is Name with its first letter in lower case, KIND is VALUE, FLAG,
// UNIQUE, UNIQUE_FLAG, LISTENER or SHARED_FLAG (a flag of several contexts whose record is declared
// once elsewhere), EVENT is NONE, ANY or SELF (used by the program's listener
// systems), and the fields follow in declaration order (none for flags and listeners; a listener
// row's one field is implied: `value`, a list of `IName` pointers). Every piece below expands that
// one table; nothing is written per component by hand.
//
// Per value component X (also unique and listener components), on the entity type:
//   x()              the component (reading a missing one is an error)
//   hasX()           whether the entity has it
//   AddX(f1, ...)    a pooled component filled in field order, added (present: error)
//   ReplaceX(f1,...) the same, replacing the present one or adding it
//   RemoveX()        removes it (missing: error)
// Per flag X: isX() reads; isX(bool) sets or clears, doing nothing when already in that state.
// Per listener component XListener: AddXListener(listener) appends to the present list (or a new
// one) and replaces the component; RemoveXListener(listener, removeComponentWhenEmpty = true).
// Per unique component X, on the context: xEntity(), x(), hasX(), SetX(...) (present: error with
// the standard message and hint), ReplaceX(...), RemoveX() (destroys the entity).
// Per unique flag X, on the context: xEntity(), isX(), isX(bool) (false destroys the entity).

#include <algorithm>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/ecs/Component.h"
#include "platform/ecs/ContextOf.h"
#include "platform/ecs/Matcher.h"

// ---- preprocessor plumbing ---------------------------------------------------------------------
#define ECS_CAT(a, b) ECS_CAT_I(a, b)
#define ECS_CAT_I(a, b) a##b
#define ECS_NARG(...) ECS_NARG_I(_ __VA_OPT__(, ) __VA_ARGS__, 4, 3, 2, 1, 0)
#define ECS_NARG_I(_, a, b, c, d, N, ...) N

// M applied to each (Type, field) pair, juxtaposed.
#define ECS_EACH(M, ...) ECS_CAT(ECS_EACH_, ECS_NARG(__VA_ARGS__))(M __VA_OPT__(, ) __VA_ARGS__)
#define ECS_EACH_0(M)
#define ECS_EACH_1(M, a) M a
#define ECS_EACH_2(M, a, b) M a M b
#define ECS_EACH_3(M, a, b, c) M a M b M c
#define ECS_EACH_4(M, a, b, c, d) M a M b M c M d
// M applied to each pair, separated by commas.
#define ECS_LIST(M, ...) ECS_CAT(ECS_LIST_, ECS_NARG(__VA_ARGS__))(M __VA_OPT__(, ) __VA_ARGS__)
#define ECS_LIST_0(M)
#define ECS_LIST_1(M, a) M a
#define ECS_LIST_2(M, a, b) M a, M b
#define ECS_LIST_3(M, a, b, c) M a, M b, M c
#define ECS_LIST_4(M, a, b, c, d) M a, M b, M c, M d
// The same list with a leading comma when it is not empty (for arguments after a first one).
#define ECS_COMMA_LIST(M, ...) __VA_OPT__(, ECS_LIST(M, __VA_ARGS__))

#define ECS_F_DECL(T, n) T n{};
#define ECS_F_PARAM(T, n) ::ecs::In<T> n
#define ECS_F_ARG(T, n) ::ecs::Arg<T> n
#define ECS_F_NAME(T, n) n
#define ECS_F_SET(T, n) c->n = n;
#define ECS_F_READ(T, n) component.n
#define ECS_F_NONSCALAR(T, n) +(std::is_scalar_v<T> ? 0 : 1)

// The present component when a generated Replace may assign into it, otherwise null. Assigning in
// place is safe while at most one field is not a scalar: scalar arguments arrive as copies, and a
// single string or list argument that points into the present component can only point into the
// field it is assigned to.
#define ECS_IN_PLACE_0(C, index) static_cast<C*>(nullptr)
#define ECS_IN_PLACE_1(C, index, ...) AssignableComponent<C>(index)
#define ECS_IN_PLACE_N(C, index, ...) \
  ((0 ECS_EACH(ECS_F_NONSCALAR, __VA_ARGS__)) <= 1 ? AssignableComponent<C>(index) : static_cast<C*>(nullptr))
#define ECS_IN_PLACE_2 ECS_IN_PLACE_N
#define ECS_IN_PLACE_3 ECS_IN_PLACE_N
#define ECS_IN_PLACE_4 ECS_IN_PLACE_N

// ---- component records -------------------------------------------------------------------------
#define ECS_COMPONENT_STRUCT(Name, name, Kind, Event, ...) \
  ECS_CAT(ECS_STRUCT_, Kind)(Name __VA_OPT__(, ) __VA_ARGS__)
#define ECS_STRUCT_VALUE(Name, ...)                 \
  struct Name##Component final : ::ecs::Component { \
    ECS_EACH(ECS_F_DECL, __VA_ARGS__)               \
  };
#define ECS_STRUCT_UNIQUE ECS_STRUCT_VALUE
#define ECS_STRUCT_FLAG(Name) \
  struct Name##Component final : ::ecs::Component {};
#define ECS_STRUCT_UNIQUE_FLAG ECS_STRUCT_FLAG
// A flag that several contexts share is declared once, outside the lists.
#define ECS_STRUCT_SHARED_FLAG(Name)
#define ECS_STRUCT_LISTENER(Name)                   \
  struct Name##Component final : ::ecs::Component { \
    using Listener = I##Name;                       \
    std::vector<I##Name*> value;                    \
  };

// ---- index table -------------------------------------------------------------------------------
#define ECS_LOOKUP_INDEX(Name, ...) Name,
#define ECS_LOOKUP_NAME(Name, ...) #Name,
#define ECS_LOOKUP_TYPE(Name, ...) std::type_index(typeid(Name##Component)),
#define ECS_LOOKUP_FLAG(Name, name, Kind, ...) ECS_CAT(ECS_IS_FLAG_, Kind),
#define ECS_IS_FLAG_VALUE false
#define ECS_IS_FLAG_UNIQUE false
#define ECS_IS_FLAG_LISTENER false
#define ECS_IS_FLAG_FLAG true
#define ECS_IS_FLAG_UNIQUE_FLAG true
#define ECS_IS_FLAG_SHARED_FLAG true

// Declares `struct Lookup` with the index constants, TotalComponents and componentNames.
#define ECS_DECLARE_LOOKUP(Lookup, LIST)                                     \
  struct Lookup {                                                            \
    enum : int { LIST(ECS_LOOKUP_INDEX) TotalComponents };                   \
    static constexpr const char* componentNames[] = {LIST(ECS_LOOKUP_NAME)}; \
    static const std::vector<std::type_index>& componentTypes();             \
    static const std::vector<bool>& flagComponents();                        \
    static ::ecs::ContextInfo MakeContextInfo(std::string_view contextName); \
  };
// Defines the parts of the lookup that need the complete component types (in one .cpp).
#define ECS_DEFINE_LOOKUP(Lookup, LIST)                                                                   \
  const std::vector<std::type_index>& Lookup::componentTypes() {                                          \
    static const std::vector<std::type_index> types = {LIST(ECS_LOOKUP_TYPE)};                            \
    return types;                                                                                         \
  }                                                                                                       \
  const std::vector<bool>& Lookup::flagComponents() {                                                     \
    static const std::vector<bool> flags = {LIST(ECS_LOOKUP_FLAG)};                                       \
    return flags;                                                                                         \
  }                                                                                                       \
  ::ecs::ContextInfo Lookup::MakeContextInfo(std::string_view contextName) {                              \
    return ::ecs::ContextInfo{                                                                            \
        std::string(contextName),                                                                         \
        std::vector<std::string>(std::begin(componentNames), std::end(componentNames)), componentTypes(), \
        flagComponents()};                                                                                \
  }

// ---- entity API (inside the entity class; Self is the entity type) -----------------------------
#define ECS_ENTITY_API(L, Self, Name, name, Kind, Event, ...) \
  ECS_CAT(ECS_ENTITY_, Kind)(L, Self, Name, name __VA_OPT__(, ) __VA_ARGS__)

#define ECS_ENTITY_VALUE(L, Self, Name, name, ...)                                                     \
  const Name##Component& name() const {                                                                \
    return static_cast<const Name##Component&>(*GetComponent(L::Name));                                \
  }                                                                                                    \
  bool has##Name() const {                                                                             \
    return HasComponent(L::Name);                                                                      \
  }                                                                                                    \
  Self& Add##Name(ECS_LIST(ECS_F_ARG, __VA_ARGS__)) {                                                  \
    auto* c = CreateComponent<Name##Component>(L::Name);                                               \
    ECS_EACH(ECS_F_SET, __VA_ARGS__)                                                                   \
    AddComponent(L::Name, c);                                                                          \
    return *this;                                                                                      \
  }                                                                                                    \
  Self& Replace##Name(ECS_LIST(ECS_F_ARG, __VA_ARGS__)) {                                              \
    if (auto* c = ECS_CAT(ECS_IN_PLACE_, ECS_NARG(__VA_ARGS__))(Name##Component,                       \
                                                                L::Name __VA_OPT__(, ) __VA_ARGS__)) { \
      ECS_EACH(ECS_F_SET, __VA_ARGS__)                                                                 \
      ReplacedInPlace(L::Name, c);                                                                     \
    } else {                                                                                           \
      c = CreateComponent<Name##Component>(L::Name);                                                   \
      ECS_EACH(ECS_F_SET, __VA_ARGS__)                                                                 \
      ReplaceComponent(L::Name, c);                                                                    \
    }                                                                                                  \
    return *this;                                                                                      \
  }                                                                                                    \
  Self& Remove##Name() {                                                                               \
    RemoveComponent(L::Name);                                                                          \
    return *this;                                                                                      \
  }
#define ECS_ENTITY_UNIQUE ECS_ENTITY_VALUE

#define ECS_ENTITY_FLAG(L, Self, Name, name)                \
  bool is##Name() const {                                   \
    return HasComponent(L::Name);                           \
  }                                                         \
  Self& is##Name(bool value) {                              \
    SetFlag(L::Name, value, SharedFlag<Name##Component>()); \
    return *this;                                           \
  }
#define ECS_ENTITY_UNIQUE_FLAG ECS_ENTITY_FLAG
#define ECS_ENTITY_SHARED_FLAG ECS_ENTITY_FLAG

#define ECS_ENTITY_LISTENER(L, Self, Name, name)                                                   \
  ECS_ENTITY_VALUE(L, Self, Name, name, (std::vector<I##Name*>, value))                            \
  Self& Add##Name(I##Name* listener) {                                                             \
    auto* c = CreateComponent<Name##Component>(L::Name);                                           \
    if (has##Name()) {                                                                             \
      c->value = name().value;                                                                     \
    } else {                                                                                       \
      c->value.clear();                                                                            \
    }                                                                                              \
    c->value.push_back(listener);                                                                  \
    ReplaceComponent(L::Name, c);                                                                  \
    return *this;                                                                                  \
  }                                                                                                \
  Self& Remove##Name(I##Name* listener, bool removeComponentWhenEmpty = true) {                    \
    std::vector<I##Name*> list = name().value;                                                     \
    if (auto it = std::find(list.begin(), list.end(), listener); it != list.end()) list.erase(it); \
    if (list.empty() && removeComponentWhenEmpty) return Remove##Name();                           \
    return Replace##Name(list);                                                                    \
  }

// The entity type's one shared instance per flag (place once inside the entity class).
#define ECS_ENTITY_SHARED_FLAGS() \
  template <class C>              \
  static C& SharedFlag() {        \
    static C instance;            \
    return instance;              \
  }

// ---- unique accessors (inside the context class; M is the matcher class) -----------------------
#define ECS_CONTEXT_API(L, M, E, Name, name, Kind, Event, ...) \
  ECS_CAT(ECS_CONTEXT_, Kind)(L, M, E, Name, name __VA_OPT__(, ) __VA_ARGS__)
#define ECS_CONTEXT_VALUE(...)
#define ECS_CONTEXT_FLAG(...)
#define ECS_CONTEXT_SHARED_FLAG(...)
#define ECS_CONTEXT_LISTENER(...)
#define ECS_CONTEXT_UNIQUE(L, M, E, Name, name, ...)                       \
  E* name##Entity() {                                                      \
    return UniqueEntity(M::Name());                                        \
  }                                                                        \
  const Name##Component& name() {                                          \
    return RequireUnique(M::Name(), #Name).name();                         \
  }                                                                        \
  bool has##Name() {                                                       \
    return name##Entity() != nullptr;                                      \
  }                                                                        \
  E* Set##Name(ECS_LIST(ECS_F_ARG, __VA_ARGS__)) {                         \
    if (has##Name()) FailUniqueSet(#Name, #name);                          \
    E* e = CreateEntity();                                                 \
    e->Add##Name(ECS_LIST(ECS_F_NAME, __VA_ARGS__));                       \
    return e;                                                              \
  }                                                                        \
  E* Replace##Name(ECS_LIST(ECS_F_ARG, __VA_ARGS__)) {                     \
    E* e = name##Entity();                                                 \
    if (e == nullptr) return Set##Name(ECS_LIST(ECS_F_NAME, __VA_ARGS__)); \
    e->Replace##Name(ECS_LIST(ECS_F_NAME, __VA_ARGS__));                   \
    return e;                                                              \
  }                                                                        \
  void Remove##Name() {                                                    \
    if (E* e = name##Entity()) e->Destroy();                               \
  }
#define ECS_CONTEXT_UNIQUE_FLAG(L, M, E, Name, name) \
  E* name##Entity() {                                \
    return UniqueEntity(M::Name());                  \
  }                                                  \
  bool is##Name() {                                  \
    return name##Entity() != nullptr;                \
  }                                                  \
  void is##Name(bool value) {                        \
    E* e = name##Entity();                           \
    if (value == (e != nullptr)) return;             \
    if (value) {                                     \
      CreateEntity()->is##Name(true);                \
    } else {                                         \
      e->Destroy();                                  \
    }                                                \
  }

// ---- matchers (inside the matcher class) -------------------------------------------------------
#define ECS_MATCHER(L, Name, ...)                                                                          \
  static const ::ecs::Matcher& Name() {                                                                    \
    static const ::ecs::Matcher m = ::ecs::Matcher::AllOf({L::Name}).SetComponentNames(L::componentNames); \
    return m;                                                                                              \
  }
// AllOf / AnyOf over indices or matchers, carrying the context's names.
#define ECS_MATCHER_BUILDERS(L)                                                        \
  static ::ecs::Matcher AllOf(std::initializer_list<int> indices) {                    \
    return ::ecs::Matcher::AllOf(indices).SetComponentNames(L::componentNames);        \
  }                                                                                    \
  static ::ecs::Matcher AllOf(std::initializer_list<const ::ecs::Matcher*> matchers) { \
    return ::ecs::Matcher::AllOf(matchers).SetComponentNames(L::componentNames);       \
  }                                                                                    \
  static ::ecs::Matcher AnyOf(std::initializer_list<int> indices) {                    \
    return ::ecs::Matcher::AnyOf(indices).SetComponentNames(L::componentNames);        \
  }                                                                                    \
  static ::ecs::Matcher AnyOf(std::initializer_list<const ::ecs::Matcher*> matchers) { \
    return ::ecs::Matcher::AnyOf(matchers).SetComponentNames(L::componentNames);       \
  }
