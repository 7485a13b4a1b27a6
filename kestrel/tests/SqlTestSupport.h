#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "kestrel/entry/SQLStatic.h"
#include "kestrel/entry/SingletonsMod.h"
#include "kestrel/model/Errors.h"
#include "kestrel/model/SqlCondition.h"
#include "kestrel/model/SqlElement.h"
#include "kestrel/model/SqlField.h"
#include "kestrel/model/SqlJoinBuilder.h"
#include "kestrel/model/SqlRelation.h"
#include "kestrel/model/TextEncoding.h"

namespace kestrel::testing {

// The calling thread's SQL, as a client reaches it.
inline Ref<SQLStatic> SQL() {
    return SqlStaticInstance();
}

// The two aliased tables most examples are written over: Orders o and Customers c.
inline Ref<SqlRelation> O() {
    return SQL()->Table(u"Orders")->As(u"o");
}
inline Ref<SqlRelation> C() {
    return SQL()->Table(u"Customers")->As(u"c");
}

// The SQL text of any element, as UTF-8 so that failures print readably.
inline std::string Sql(const Ref<Object>& object) {
    const Ref<SqlElement> element = As<SqlElement>(object);
    if (!element) {
        ADD_FAILURE() << "not an element";
        return {};
    }
    return ToUtf8(element->ToSql());
}

// What a call raised: its number and description (UTF-8), or 0 and "" when it raised nothing.
struct Raised {
    std::int32_t number = 0;
    std::string description;
    std::string source;
};

inline Raised RaisedBy(const std::function<void()>& call) {
    try {
        call();
    } catch (const KestrelError& error) {
        return {error.Number(), ToUtf8(error.Description()), ToUtf8(error.Source())};
    }
    return {};
}

// One line of a table: how a tree is built, and the exact text it renders or the error it raises.
struct Expected {
    std::string text;
    std::int32_t number = 0;  // non-zero: rendering raises this error with `text` as description
};

inline Expected Renders(std::string text) {
    return {std::move(text), 0};
}
inline Expected Fails(std::int32_t number, std::string description) {
    return {std::move(description), number};
}

struct SqlCase {
    std::string built;
    std::function<Ref<Object>()> build;
    Expected expected;
};

// Builds every case and compares its text or its error when rendered.
inline void ExpectCases(const std::vector<SqlCase>& cases) {
    for (const SqlCase& c : cases) {
        SCOPED_TRACE(c.built);
        Ref<Object> built = c.build();
        std::string text;
        const Raised raised = RaisedBy([&] { text = Sql(built); });
        if (c.expected.number == 0) {
            EXPECT_EQ(raised.number, 0) << raised.description;
            EXPECT_EQ(text, c.expected.text);
        } else {
            EXPECT_EQ(raised.number, c.expected.number);
            EXPECT_EQ(raised.description, c.expected.text);
        }
    }
}

// One call that must be refused: the error number, and its description ("" for any).
struct RefusedCall {
    const char* call;
    std::function<void()> make;
    std::int32_t number;
    std::string description;
};

// Makes every call and compares the error it raised.
inline void ExpectRefused(const std::vector<RefusedCall>& cases) {
    for (const RefusedCall& c : cases) {
        SCOPED_TRACE(c.call);
        const Raised raised = RaisedBy(c.make);
        EXPECT_EQ(raised.number, c.number) << raised.description;
        if (!c.description.empty()) {
            EXPECT_EQ(raised.description, c.description);
        }
    }
}

}  // namespace kestrel::testing
