#include <gtest/gtest.h>

#include "platform/core/world.h"

using namespace tl;

TEST(Objects, CreateAndFindByTag) {
    World w;
    Object& a = w.create("a");
    a.setTag("T");
    EXPECT_EQ(w.findWithTag("T"), &a);
}
