// What debug builds catch before it does harm: a cast to a class the object is not, a reference
// let go of that was never taken. Release builds pay nothing for either check.
#include "SqlTestSupport.h"
#include "kestrel/expressions/SqlFieldImpl.h"
#include "kestrel/model/Cast.h"
#include "kestrel/model/ReferenceCounting.h"
#include "kestrel/relations/SqlTable.h"

namespace kestrel::testing {
namespace {

TEST(CheckedCastTest, TellsEachClassByItsKind) {
    auto t = SQL()->Table(u"T");
    Ref<SqlField> plain = t->Field(u"a");
    Ref<SqlField> aliased = t->Field(u"a")->As(u"b");
    EXPECT_TRUE(Is<SqlTable>(*t));
    EXPECT_FALSE(Is<SqlFieldImpl>(*t));
    EXPECT_TRUE(Is<SqlFieldImpl>(*plain));
    EXPECT_TRUE(Is<SqlFieldImpl>(*aliased));  // a field under an alias is a field still
    EXPECT_FALSE(Is<SqlAliasedField>(*plain));
    EXPECT_TRUE(Is<SqlAliasedField>(*aliased));
    EXPECT_FALSE(Is<SqlTable>(static_cast<const Object*>(nullptr)));
    EXPECT_EQ(ToUtf8(Cast<SqlAliasedField>(*aliased).AliasName().View()), "b");
}

#ifndef NDEBUG
TEST(CheckedCastDeathTest, ACastToAnotherClassStopsADebugBuild) {
    auto t = SQL()->Table(u"T");
    Ref<SqlField> plain = t->Field(u"a");
    EXPECT_DEATH((void)Cast<SqlAliasedField>(*plain), "cast to a class the object is not");
    EXPECT_DEATH((void)Cast<SqlTable>(static_cast<Object*>(plain.get())),
                 "cast to a class the object is not");
}

TEST(CheckedCastDeathTest, LettingGoOfAReferenceNeverTakenStopsADebugBuild) {
    // A holder that keeps what it counts, so that the second release finds the count, not freed
    // memory.
    struct Holder : ReferenceCounting {
        bool LetGo() const { return DropReference(); }
    };
    const Holder holder;
    EXPECT_TRUE(holder.LetGo());
    EXPECT_DEATH((void)holder.LetGo(), "never taken");
}
#endif

}  // namespace
}  // namespace kestrel::testing
