#include "reader/variant.h"

namespace tessaly {

Variant Variant::Integer(std::int64_t v) {
  Variant r;
  r.SetInteger(v);
  return r;
}
Variant Variant::Unsigned(std::uint64_t v) {
  Variant r;
  r.SetUnsigned(v);
  return r;
}
Variant Variant::Double(double v) {
  Variant r;
  r.SetDouble(v);
  return r;
}
Variant Variant::Currency(std::int64_t v) {
  Variant r;
  r.SetCurrency(v);
  return r;
}
Variant Variant::DateTime(double v) {
  Variant r;
  r.SetDateTime(v);
  return r;
}
Variant Variant::Boolean(bool v) {
  Variant r;
  r.SetBoolean(v);
  return r;
}
Variant Variant::String(std::string_view bytes) {
  Variant r;
  r.SetString(bytes);
  return r;
}

Variant Variant::FromPayload(VariantKind kind, std::uint64_t bits) {
  Variant r(kind);
  r.bits_.u = bits;
  return r;
}

bool Variant::IsNumeric() const {
  switch (kind_) {
    case VariantKind::Integer:
    case VariantKind::Unsigned:
    case VariantKind::Double:
    case VariantKind::Currency:
    case VariantKind::DateTime:
    case VariantKind::Boolean: return true;
    default: return false;
  }
}

double Variant::ToDouble() const {
  switch (kind_) {
    case VariantKind::Integer: return static_cast<double>(bits_.i);
    case VariantKind::Unsigned: return static_cast<double>(bits_.u);
    case VariantKind::Double:
    case VariantKind::DateTime: return bits_.d;
    case VariantKind::Currency: return static_cast<double>(bits_.i) / 10000.0;
    case VariantKind::Boolean: return bits_.b ? -1.0 : 0.0;  // True is -1 as in the original variant
    default: return 0.0;
  }
}

bool operator==(const Variant& a, const Variant& b) {
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case VariantKind::Empty:
    case VariantKind::Null: return true;
    case VariantKind::String: return a.text_ == b.text_;
    case VariantKind::Boolean: return a.bits_.b == b.bits_.b;
    default: return a.bits_.u == b.bits_.u;
  }
}

namespace {

int CompareNumbers(const Variant& a, const Variant& b) {
  // Exact integer comparisons where both sides are integers, so 64-bit values keep their order.
  if (a.Kind() == VariantKind::Integer && b.Kind() == VariantKind::Integer)
    return a.AsInteger() < b.AsInteger() ? -1 : (a.AsInteger() > b.AsInteger() ? 1 : 0);
  if (a.Kind() == VariantKind::Unsigned && b.Kind() == VariantKind::Unsigned)
    return a.AsUnsigned() < b.AsUnsigned() ? -1 : (a.AsUnsigned() > b.AsUnsigned() ? 1 : 0);
  const double x = a.ToDouble();
  const double y = b.ToDouble();
  return x < y ? -1 : (x > y ? 1 : 0);
}

}  // namespace

int CompareVariants(const Variant& a, const Variant& b) {
  const bool aMissing = a.IsNullOrEmpty();
  const bool bMissing = b.IsNullOrEmpty();
  if (aMissing || bMissing) return aMissing == bMissing ? 0 : (aMissing ? -1 : 1);
  const bool aText = a.Kind() == VariantKind::String;
  const bool bText = b.Kind() == VariantKind::String;
  if (aText && bText) {
    const int c = a.AsString().compare(b.AsString());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (aText != bText) return aText ? 1 : -1;
  return CompareNumbers(a, b);
}

}  // namespace tessaly
