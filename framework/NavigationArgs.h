// A string-keyed bag of values handed along with a navigation action.
#pragma once

#include <any>
#include <map>
#include <stdexcept>
#include <string>

namespace Quill {

class NavigationArgs {
  public:
    // Stores DATA under KEY, replacing an earlier value. An empty std::any is a stored none.
    void SetArg(const std::string& key, std::any data) { args_[key] = std::move(data); }

    // The value under KEY as a T; a stored none gives T{}. A missing key throws
    // std::out_of_range and a value of another type std::bad_any_cast: this is the one
    // navigation lookup that reports its error to the caller.
    template <class T>
    T GetArg(const std::string& key) const {
        auto it = args_.find(key);
        if (it == args_.end()) throw std::out_of_range("NavigationArgs: no argument '" + key + "'");
        if (!it->second.has_value()) return T{};
        return std::any_cast<T>(it->second);
    }

    std::map<std::string, std::any>& args() { return args_; }
    const std::map<std::string, std::any>& args() const { return args_; }

  private:
    std::map<std::string, std::any> args_;
};

}  // namespace Quill
