#include "engine/core/recipe_book.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(RecipeBook, FindsByNameReplacesAndForgets) {
    RecipeBook<int> book;
    EXPECT_EQ(book.find("b"), nullptr);
    EXPECT_TRUE(book.add({{"b", 2}, {"a", 1}, {"c", 3}}));
    EXPECT_EQ(book.names(), (std::vector<std::string>{"a", "b", "c"})) << "sorted";
    ASSERT_NE(book.find("b"), nullptr);
    EXPECT_EQ(*book.find("b"), 2);

    // A later registration of the same name wins, so a game can override an engine recipe.
    book.add("b", 20);
    EXPECT_EQ(*book.find("b"), 20);
    EXPECT_EQ(book.names().size(), 3u);

    EXPECT_TRUE(book.remove("b"));
    EXPECT_FALSE(book.remove("b"));
    EXPECT_FALSE(book.contains("b"));
    EXPECT_TRUE(book.contains("a"));
    EXPECT_FALSE(book.contains("")) << "no name is no recipe";
}
