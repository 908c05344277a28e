// Names of parameterised tests taken from their cases' labels.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace tessaly::testing {

struct LabelOf {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
    return param.param.label;
  }
};

}  // namespace tessaly::testing
