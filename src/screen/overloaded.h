#pragma once

namespace view {

/// One visitor of a variant made of a handler for each alternative.
template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};

// Spelt out for compilers that do not deduce an aggregate's arguments yet.
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace view
