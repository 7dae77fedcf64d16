# The benchmark computes in the x87 80-bit extended format: with the x87 unit where long double
# is that format, in software elsewhere (src/bench/soft_extended.h), with the same results.
# ZEMBRAT_SOFT_EXTENDED takes the software path on x86 too, to test it there.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([[
  #include <limits>
  static_assert(std::numeric_limits<long double>::digits == 64);
  int main() {}
]] ZEMBRAT_HAS_X87_LONG_DOUBLE)
if(ZEMBRAT_HAS_X87_LONG_DOUBLE AND NOT ZEMBRAT_SOFT_EXTENDED)
  message(STATUS "Extended arithmetic: the x87 unit")
else()
  message(STATUS "Extended arithmetic: in software")
endif()
