// Libraries loaded when first needed: what is missing is a failure that names it, never a crash.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/os_library.h"

namespace {

using ::testing::HasSubstr;

double notResolved(double) { return -1; }

TEST(SharedLibrary, AMissingLibraryOrFunctionIsAFailureThatNamesIt) {
    platform::SharedLibrary absent("libplumtide-absent.so.1");
    double (*function)(double) = notResolved;
    absent.resolve(function, "cos");
    EXPECT_EQ(function, nullptr);
    EXPECT_THAT(absent.failure(), HasSubstr("cannot load libplumtide-absent.so.1"));

    platform::SharedLibrary math("libm.so.6");
    double (*cosine)(double) = nullptr;
    double (*missing)(double) = notResolved;
    double (*sine)(double) = nullptr;
    math.resolve(cosine, "cos");
    math.resolve(missing, "plumtide_absent");
    math.resolve(sine, "sin");
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(math.failure(), "libm.so.6 has no function plumtide_absent");  // the first missing one stays
    ASSERT_NE(cosine, nullptr);
    ASSERT_NE(sine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(sine(0.0), 0.0);
}

}  // namespace
