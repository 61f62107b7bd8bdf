// Where a sink's text goes: a file (the native front ends), a string (the
// page, tests). The output keeps track of its own failures.
#pragma once

#include <string>
#include <string_view>

namespace qv {

class TextOutput {
  public:
    virtual ~TextOutput() = default;
    virtual void write(std::string_view text) = 0;
};

class StringOutput final : public TextOutput {
  public:
    void write(std::string_view text) override { text_.append(text); }
    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

  private:
    std::string text_;
};

} // namespace qv
