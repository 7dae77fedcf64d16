# The real method computes in the x87 80-bit extended format and stores its six-byte reals by
# that format's bits: refuse, at configure time, a target whose long double is anything else.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([[
  #include <limits>
  static_assert(std::numeric_limits<long double>::digits == 64);
  int main() {}
]] ZEMBRAT_HAS_X87_LONG_DOUBLE)
if(NOT ZEMBRAT_HAS_X87_LONG_DOUBLE)
  message(FATAL_ERROR "Zembrat needs long double to be the x87 80-bit extended format "
                      "(x86 and x86-64 with GCC or Clang); this target's is not.")
endif()
