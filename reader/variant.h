// A tagged value as decoded from a table and as the expression engine computes with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaly {

enum class VariantKind : std::uint8_t {
  Empty,
  Null,
  Integer,   // signed 64-bit; Short, Integer, Unsigned Integer and Large Integer fields
  Unsigned,  // unsigned 64-bit; Unsigned Large Integer fields only
  Double,
  Currency,  // signed 64-bit count of ten-thousandths
  DateTime,  // days since 1899-12-30, time of day as fraction
  Boolean,
  String,  // 8-bit bytes, no code-page conversion
};

// Owning value. The string member is kept even when the kind is not String, so a
// Variant reused as a scratch value keeps its buffer and assigning bytes does not allocate.
class Variant {
 public:
  Variant() = default;

  static Variant Null() { return Variant(VariantKind::Null); }
  static Variant Integer(std::int64_t v);
  static Variant Unsigned(std::uint64_t v);
  static Variant Double(double v);
  static Variant Currency(std::int64_t tenThousandths);
  static Variant DateTime(double days);
  static Variant Boolean(bool v);
  static Variant String(std::string_view bytes);

  VariantKind Kind() const { return kind_; }
  bool IsNullOrEmpty() const { return kind_ == VariantKind::Empty || kind_ == VariantKind::Null; }
  bool IsNumeric() const;

  std::int64_t AsInteger() const { return bits_.i; }
  std::uint64_t AsUnsigned() const { return bits_.u; }
  double AsDouble() const { return bits_.d; }
  std::int64_t AsCurrency() const { return bits_.i; }
  double AsDateTime() const { return bits_.d; }
  bool AsBoolean() const { return bits_.b; }
  const std::string& AsString() const { return text_; }

  // Numeric value as a double for comparisons and arithmetic (currency scaled to units).
  double ToDouble() const;

  void SetEmpty() { kind_ = VariantKind::Empty; }
  void SetNull() { kind_ = VariantKind::Null; }
  void SetInteger(std::int64_t v) {
    kind_ = VariantKind::Integer;
    bits_.i = v;
  }
  void SetUnsigned(std::uint64_t v) {
    kind_ = VariantKind::Unsigned;
    bits_.u = v;
  }
  void SetDouble(double v) {
    kind_ = VariantKind::Double;
    bits_.d = v;
  }
  void SetCurrency(std::int64_t v) {
    kind_ = VariantKind::Currency;
    bits_.i = v;
  }
  void SetDateTime(double v) {
    kind_ = VariantKind::DateTime;
    bits_.d = v;
  }
  void SetBoolean(bool v) {
    kind_ = VariantKind::Boolean;
    bits_.u = 0;
    bits_.b = v;
  }
  void SetString(std::string_view bytes) {
    kind_ = VariantKind::String;
    text_.assign(bytes);
  }
  std::string& MutableString() {
    kind_ = VariantKind::String;
    return text_;
  }

  // Raw 64 payload bits of a non-string kind (used by the compact row store).
  std::uint64_t PayloadBits() const { return bits_.u; }
  static Variant FromPayload(VariantKind kind, std::uint64_t bits);

  friend bool operator==(const Variant& a, const Variant& b);

 private:
  explicit Variant(VariantKind kind) : kind_(kind) {}

  VariantKind kind_ = VariantKind::Empty;
  union {
    std::int64_t i;
    std::uint64_t u;
    double d;
    bool b;
  } bits_{0};
  std::string text_;
};

// Ordering used by the row sorts: numbers numerically, strings byte-wise, and any
// number before any string. Returns <0, 0 or >0. Null and Empty sort first.
int CompareVariants(const Variant& a, const Variant& b);

}  // namespace tessaly
