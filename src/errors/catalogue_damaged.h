// The damage report: a saved state out of range, told with its own message.
#pragma once

#include <exception>
#include <string_view>

namespace zymbles {

constexpr std::string_view kDamageMessage = "ZYMBLE.DAT has internal damage.  Aborted.\n";

// Raised by LoadCatalogue when the saved state is out of range.
class CatalogueDamaged : public std::exception {
 public:
  const char* what() const noexcept override { return "catalogue damaged"; }
};

}  // namespace zymbles
