// A small interpreter whose program is the fuzzer's input: it builds trees as a client does
// (every operation of every object, a client's relation through the shared relation operations,
// every kind of value and array shape, client objects that answer oddly or fail, aliases
// changed after use, shared subtrees, deep chains) and renders whatever it holds. Each rendering
// must be one of the library's errors or a text, the same every way it is asked for, what a
// reference writer makes of the texts of the element's parts, and refused as too long exactly
// when the writer's bound is shorter than the text.
//
// Reference cycles. The model lets two kinds of tree reach themselves, and the interpreter
// builds neither unless told to:
// - a query given, through Where, a condition that reaches the query (a condition on one of
//   its own fields is the usual case): nothing can release it afterwards, so it is never built;
// - a collection whose items reach the collection (a function whose kept argument collection
//   holds the function): built on purpose, since rendering one must end with the library's
//   "contains itself" error, and emptied at the end of each input so that it is released.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ClientObjects.h"
#include "FuzzCheck.h"
#include "Recipes.h"
#include "kestrel/KestrelCore.h"
#include "kestrel/entry/SingletonsMod.h"
#include "kestrel/entry/SqlUtils.h"
#include "kestrel/model/NumberText.h"
#include "kestrel/render/SqlWriter.h"
#include "kestrel/util/Utils.h"

namespace kestrel::fuzz {
namespace {

// Number of value slots the program works on. Every search over the slots takes start + i modulo
// this count, so it visits each slot once and wraps round: from slot 10 it looks at 10, 11, 0 and
// so on up to 9.
constexpr std::size_t kSlots = 12;
// Shared subtrees can double a text with every operation: no element whose text would grow past
// this many parts is rendered. Larger trees, and longer chains, reach no code that these do not
// (the deep-tree tests render 100,000 levels) and made each execution three times as slow.
constexpr std::size_t kRenderableParts = 4000;
// And no more parts than this are rendered in one input: a few inputs that render their largest
// trees again and again would otherwise take half of the campaign's time, and run towards its
// time limit, for no more coverage than their first renderings give.
constexpr std::size_t kRenderedPartsPerInput = 10 * kRenderableParts;
// Upper end of BuildChain's long runs. It stays in reach of the part limit for cheap links: a
// comparison of a field of a table counts 3 parts (comparison, field, table), each AND link adds 1
// + 3, so 800 links on such a base count 3 + 800 * 4 = 3203, below 4000. Heavier links pass the
// limit earlier, and such a chain is built but not rendered.
constexpr int kLongestChain = 800;
// The bound on the text under which a failing rendering is tried again.
constexpr std::size_t kShortBound = 16;

using Kind = Recipe::Kind;

// Compares number and description exactly, so two errors with one number but different texts
// differ. An expected outcome compared this way needs its full description, as the "Out of memory"
// ones have. Outcomes whose description is left open go through Matches instead.
bool SameOutcome(const Outcome& a, const Outcome& b) {
    return a.kind == b.kind && a.text == b.text && a.number == b.number &&
           a.description == b.description;
}

// Runs an operation that the library may refuse: nullopt when it went through, else its error.
bool NotFinite(const Value& value) {
    // The kind is tested first, so FloatingValue is asked only of the two floating kinds. A Date
    // that holds NaN answers false here, and Compare treats dates apart for that reason.
    return (value.Kind() == ValueKind::Double || value.Kind() == ValueKind::Single) &&
           !std::isfinite(value.FloatingValue());
}

// Turns a thrown library error into a value, so that a refusal can be compared with a prediction.
// The operation usually assigns its result to a variable it captures by reference; when it throws,
// that variable keeps its old value, normally null, which is why callers test the result before
// they keep it.
std::optional<Outcome> Refusal(const std::function<void()>& operation) {
    try {
        operation();
        return std::nullopt;
    } catch (const KestrelError& error) {
        return Outcome::Raised(error.Number(), error.Description());
    } catch (const std::exception& error) {
        Fail("only the library's errors leave an operation", u"a KestrelError",
             Narrowed(error.what()));
    }
}

// Requires the two sides to agree on whether there was an error and, if both have one, on which.
// With an error expected and none raised, the second branch gives !actual && !expected = true &&
// false, so the check fails; with neither it gives true.
void ExpectRefusal(const std::string& what, const std::optional<Outcome>& actual,
                   const std::optional<Outcome>& expected) {
    // The conditional is chosen by actual && expected together: Matches sees the errors only when
    // both exist, so neither optional is dereferenced empty. The order of its arguments matters,
    // the observed outcome first and the expected one, which may leave its description open,
    // second.
    const bool agree = actual && expected ? Matches(*actual, *expected) : !actual && !expected;
    if (!agree) {
        Fail(what, expected ? Describe(*expected) : u"no error",
             actual ? Describe(*actual) : u"no error");
    }
}

// Appends the objects a value holds directly, looking through arrays nested to whatever depth but
// not into the objects themselves; PartsOf does that step. Null references are left out. An object
// that appears twice is added twice, which ExtentOf needs, because it counts a shared part once
// for each appearance.
void CollectObjects(const Value& value, std::vector<const Object*>& objects) {
    if (value.IsObject()) {
        if (const Object* object = value.ObjectPointer()) {
            objects.push_back(object);
        }
    } else if (value.IsArray()) {
        for (const Value& element : value.ArrayValue().Elements()) {
            CollectObjects(element, objects);
        }
    }
}

// Runs one input. An operation draws its operands from the slots, builds a recipe (the model of
// the result) and often a predicted refusal, makes the library call, compares, and keeps the
// result with its recipe only if the call went through. The recipes then stand in for the
// library's objects wherever the interpreter needs to know a tree's structure: cycles, size,
// expected text.
class Interpreter {
  public:
    // The input is held by reference and must outlive the interpreter. UseRecipes is given the
    // address of a member, so the object must stay where it is until its destructor withdraws that
    // pointer.
    explicit Interpreter(FuzzedDataProvider& input)
        : input_(input), sql_(MakeRef<Singletons>()->SQL()) {
        UseRecipes(&recipes_);
    }

    // Recipes are withdrawn first, while the map still exists. The lists have to be emptied in the
    // body: once members are being destroyed, a function and the collection that hold each other
    // would keep each other's count above zero and neither would be released.
    ~Interpreter() {
        UseRecipes(nullptr);
        // Empty every list, so that a self-containing tree lets go of itself.
        for (const auto& list : lists_) {
            if (auto* collection = dynamic_cast<Collection*>(list.get())) {
                // Items are numbered from 1, so removing item 1 until the count is zero empties
                // the collection. held_ is still whole at this point, so letting go of an item
                // does not free an object that has a recipe while the loop runs.
                while (collection->Count() > 0) {
                    collection->Remove(1);
                }
            } else if (auto* clientList = dynamic_cast<ClientList*>(list.get())) {
                clientList->Clear();
            }
        }
    }

    // Terminates because each Step draws at least its operation number, which takes a byte from
    // the input. If the bytes run out in the middle of a step, the provider hands back the low end
    // of each range asked for, so the step finishes with first choices instead of stopping.
    void Run() {
        while (input_.remaining_bytes() > 0) {
            Step();
        }
    }

  private:
    void Step() {
        // Operations with two numbers are drawn about twice as often: function calls (13, 14),
        // rendering (19, 20) and the vocabulary (22, 23). Adding an operation means widening the
        // range as well; 25 is what reaches the default branch, so a new case 25 would take
        // BuildChain's place. Changing the numbers gives stored inputs another meaning.
        switch (input_.ConsumeIntegralInRange(0, 25)) {
            case 0: {
                const Text name = Name();
                Keep(sql_->Table(name), Recipe{Kind::Table, name});
                break;
            }
            case 1:
                TakeField();
                break;
            case 2:
                SelectFrom();
                break;
            case 3:
                Filter();
                break;
            case 4:
                StartJoin();
                break;
            case 5:
                FinishJoin();
                break;
            case 6:
                Unite();
                break;
            case 7:
                AliasRelation();
                break;
            case 8:
                AskAliasAndName();
                break;
            case 9:
                AliasField();
                break;
            case 10:
                Compare();
                break;
            case 11:
                CompareWithList();
                break;
            case 12:
                Combine();
                break;
            case 13:
            case 14:
                // The bool picks Concat or Func. Both run through the same method because they
                // accept the same argument forms, though they keep their arguments differently.
                CallFunction(input_.ConsumeBool());
                break;
            case 15:
                MakeList();
                break;
            case 16:
                AddToList();
                break;
            case 17:
                // In an assignment the right side is evaluated first, so the value's bytes are
                // drawn before the slot number. What the slot held is dropped from the slot only;
                // an object with a recipe stays alive through held_.
                slots_[SlotIndex()] = PlainValue(0);
                break;
            case 18:
                MakeClientObject();
                break;
            case 19:
            case 20:
                Render();
                break;
            case 21:
                // Copies one slot to another, the source drawn first. If it holds an object, both
                // slots then refer to the same one, which is how subtrees become shared: an alias
                // set through one slot shows in trees built from the other.
                slots_[SlotIndex()] = slots_[SlotIndex()];
                break;
            case 22:
            case 23:
                Vocabulary();
                break;
            case 24:
                Expressions();
                break;
            default:
                BuildChain();
        }
    }

    // --- operands -------------------------------------------------------------------------

    std::size_t SlotIndex() { return input_.ConsumeIntegralInRange<std::size_t>(0, kSlots - 1); }

    // The range runs one past the list: 0 to 6 pick a fixed name and 7 takes a text of the input's
    // own, up to the limit of 8 given to ConsumeText. The fixed ones cover an empty name, a blank,
    // the star and a name that comes with its own brackets, which random text would seldom hit.
    Text Name() {
        static const std::array<Text, 7> kNames = {u"Orders",         u"o", u"Id", u"*", u"", u" ",
                                                   u"[Order Details]"};
        const auto choice = input_.ConsumeIntegralInRange<std::size_t>(0, kNames.size());
        return choice < kNames.size() ? kNames[choice] : ConsumeText(input_, 8);
    }

    // The first object, from a slot the input picks onwards, that the library made as one of
    // `kinds`.
    template <std::size_t N>
    Ref<Object> Made(const std::array<Kind, N>& kinds) {
        // Walks the ring of slots from a drawn start, so that which of several matching objects is
        // found depends on the input and not on slot order. Null comes back when no slot has a
        // match, and callers then give up the operation.
        const std::size_t start = SlotIndex();
        for (std::size_t i = 0; i < kSlots; ++i) {
            const auto object = slots_[(start + i) % kSlots].ObjectOrNull();
            if (!object) {
                continue;
            }
            // Only the recipe says what an object is here, not its interfaces. Client objects have
            // the kind Client, which none of the kind lists contains, so they are not returned.
            // Subqueries and raw texts are missing from kFields too; they come back into trees as
            // arguments through AnyValue or Operand.
            const auto recipe = recipes_.find(object.get());
            if (recipe != recipes_.end() &&
                std::find(kinds.begin(), kinds.end(), recipe->second.kind) != kinds.end()) {
                return object;
            }
        }
        return nullptr;
    }

    // Any object that answers the interface I, a client's too (a foreign one through what it
    // adapts to); now and then the null reference, which the library stores and fails on when it
    // renders.
    template <class I>
    Ref<I> Operand() {
        // One draw in sixteen gives null on purpose; null is also the result when no slot answers
        // the interface. Callers cannot tell the two apart and have to model null as an operand,
        // usually by putting Value(nullptr) in the recipe.
        if (input_.ConsumeIntegralInRange(0, 15) == 15) {
            return nullptr;
        }
        const std::size_t start = SlotIndex();
        for (std::size_t i = 0; i < kSlots; ++i) {
            // Here the interface decides, so client objects take part. For a foreign object the
            // answer is another object than the one in the slot, and that one may have no recipe;
            // Render allows for this.
            if (auto answer = As<I>(slots_[(start + i) % kSlots].ObjectPointer())) {
                return answer;
            }
        }
        return nullptr;
    }

    double Floating() {
        // Any bit pattern: NaN and infinity must raise overflow when written.
        return std::bit_cast<double>(input_.ConsumeIntegral<std::uint64_t>());
    }

    // depth bounds arrays made inside arrays. From PlainValue(0): ArrayValue(1), its elements
    // through AnyValue(1), ArrayValue(2), its elements through AnyValue(2), and there case 12
    // gives the text "deep" instead of a third level. Values taken from slots are not counted, so
    // a stored array can still make the nesting deeper.
    Value PlainValue(int depth) {
        switch (input_.ConsumeIntegralInRange(0, 13)) {
            case 0:
                return Value::Empty();
            case 1:
                return Value::Null();
            case 2:
                return Value::Boolean(input_.ConsumeBool());
            case 3:
                return Value::Byte(input_.ConsumeIntegral<std::uint8_t>());
            case 4:
                return Value::Integer(input_.ConsumeIntegral<std::int16_t>());
            case 5:
                return Value::Long(input_.ConsumeIntegral<std::int32_t>());
            case 6:
                return Value::Single(static_cast<float>(Floating()));
            case 7:
                return Value::Double(Floating());
            case 8:
                return Value::Currency(input_.ConsumeIntegral<std::int64_t>());
            case 9: {
                // The high word is left as it is initialised, so these decimals have at most 64
                // bits of digits. A scale of 28 then gives a tiny fraction: low = 5 with scale 28
                // is 5 divided by 10 to the 28th.
                DecimalNumber number;
                number.low = input_.ConsumeIntegral<std::uint64_t>();
                number.scale = input_.ConsumeIntegralInRange<std::uint8_t>(0, 28);
                number.negative = input_.ConsumeBool();
                return Value::Decimal(number);
            }
            case 10:
                // Either an arbitrary bit pattern, which may be NaN or far outside the calendar,
                // or a whole day number from 0 to 60000. Without the second choice nearly no drawn
                // date would be an ordinary one.
                return Value::Date(input_.ConsumeBool() ? Floating()
                                                        : input_.ConsumeIntegralInRange(0, 60000));
            case 11:
                return Value::Error(input_.ConsumeIntegral<std::int32_t>());
            case 12:
                // The text marks the place where nesting was cut off; without this limit an array
                // could go on drawing arrays for as long as the input feeds it.
                return depth < 2 ? Value(ArrayValue(depth + 1)) : Value(u"deep");
            default:
                return Value::String(input_.ConsumeBool() ? Name() : u"a*b'c");
        }
    }

    // A slot's value (shared, whatever it is), the null reference, or a new plain value.
    Value AnyValue(int depth = 0) {
        // Half of the draws reuse a slot, one in eight is the null reference and three in eight
        // are new plain values. The weight on slots is what makes trees grow, since a new plain
        // value is either a leaf or an array.
        switch (input_.ConsumeIntegralInRange(0, 7)) {
            case 0:
            case 1:
            case 2:
            case 3:
                return slots_[SlotIndex()];
            case 4:
                return Value(nullptr);
            default:
                return PlainValue(depth);
        }
    }

    // Arrays of every shape: a variable argument list, any lower bound (the extremes
    // included), arrays of texts and numbers, two dimensions.
    ValueArray ArrayValue(int depth) {
        // At most four elements, so that one array takes few bytes and the size of a tree comes
        // from combining operations. Zero is a case of its own: an empty list of arguments or an
        // empty IN list.
        const auto count = input_.ConsumeIntegralInRange<std::uint32_t>(0, 4);
        ValueVector elements;
        switch (input_.ConsumeIntegralInRange(0, 4)) {
            case 0:
            case 1:
                for (std::uint32_t i = 0; i < count; ++i) {
                    elements.push_back(AnyValue(depth));
                }
                return ValueArray(std::move(elements));
            case 2: {
                static const std::array<std::int32_t, 5> kLowerBounds = {-2, 1, 7, INT32_MAX - 1,
                                                                         INT32_MIN};
                // The extremes test index arithmetic. From INT32_MAX - 1, four elements would need
                // the indexes INT32_MAX - 1, INT32_MAX, INT32_MAX + 1 and INT32_MAX + 2, the last
                // two beyond 32 bits.
                const std::int32_t lowerBound =
                    kLowerBounds[input_.ConsumeIntegralInRange<std::size_t>(0, 4)];
                for (std::uint32_t i = 0; i < count; ++i) {
                    elements.push_back(AnyValue(depth));
                }
                return ValueArray(std::move(elements), u"Variant", lowerBound);
            }
            case 3: {
                // Homogeneous arrays carry an element type other than Variant. That makes
                // IsVariantArray false, and CallFunction expects the library to refuse them even
                // when they are empty.
                const bool texts = input_.ConsumeBool();
                for (std::uint32_t i = 0; i < count; ++i) {
                    elements.push_back(texts ? Value(Name())
                                             : Value::Long(input_.ConsumeIntegral<std::int32_t>()));
                }
                return ValueArray(std::move(elements), texts ? u"String" : u"Long");
            }
            default: {
                // Two dimensions, the first from 0 and the second from 1. The number of elements
                // has to be the product of the sizes: 2 rows with a count of 3 draw 6 values, and
                // 0 rows or a count of 0 draw none. CompareWithArray expects a refusal for this
                // shape because it has two bounds.
                const auto rows = input_.ConsumeIntegralInRange<std::uint32_t>(0, 2);
                for (std::uint32_t i = 0; i < rows * count; ++i) {
                    elements.push_back(AnyValue(depth));
                }
                return ValueArray(u"Variant", {{0, rows}, {1, count}}, std::move(elements));
            }
        }
    }

    // A variable argument list: the arguments of one call.
    ValueArray Arguments() {
        ValueVector arguments;
        const int count = input_.ConsumeIntegralInRange(0, 4);
        for (int i = 0; i < count; ++i) {
            arguments.push_back(AnyValue());
        }
        return ValueArray(std::move(arguments));
    }

    // --- bookkeeping ----------------------------------------------------------------------

    // Stores what an operation made in a slot, with how it was made.
    void Keep(Ref<Object> made, Recipe recipe) {
        // Remember runs first, while made still refers to the object; the next statement moves it
        // into the slot. The slot may have held another object, which lives on in held_ with its
        // recipe.
        Remember(made, std::move(recipe));
        slots_[SlotIndex()] = Value(std::move(made));
    }

    // Recipes are looked up by address, so every object that has one is held until the input
    // ends: freed, its address would soon serve another object (the library reuses its memory
    // at once), which would then be taken for it.
    void Remember(const Ref<Object>& made, Recipe recipe) {
        // A null result would be stored under the null address and later be taken for a described
        // object, so it ends the run here. This is also why callers that predict a refusal test
        // for null before calling Keep.
        if (!made) {
            Fail("the library's operations return an object", u"an object", u"null");
        }
        // Assigns instead of inserting: if an operation hands back an object that already has a
        // recipe, the new description replaces the old one.
        recipes_[made.get()] = std::move(recipe);
        held_.push_back(made);
    }

    // Throws if the object has no recipe, so call it only with objects found through recipes_ or
    // passed to Remember. The reference stays valid when other recipes are added, since the map
    // does not move its elements, but it writes through: copy the recipe when the original object
    // must keep its own.
    Recipe& RecipeOf(const Ref<Object>& object) { return recipes_.at(object.get()); }

    // The edges of the model's graph. Reaches and ExtentOf both walk it, so a value recorded in a
    // list that is not named here is invisible to both the cycle test and the size count. An
    // object without a recipe has no parts and counts as a leaf.
    std::vector<const Object*> PartsOf(const Object* object) const {
        std::vector<const Object*> parts;
        const auto recipe = recipes_.find(object);
        if (recipe == recipes_.end()) {
            return parts;
        }
        for (const auto* values :
             {&recipe->second.parts, &recipe->second.fields, &recipe->second.conditions,
              &recipe->second.items, &recipe->second.groupBy, &recipe->second.having,
              &recipe->second.orderBy}) {
            for (const Value& value : *values) {
                CollectObjects(value, parts);
            }
        }
        return parts;
    }

    // Depth-first search with a stack of its own, so a chain of hundreds of levels does not deepen
    // the call stack. seen makes shared parts cost one visit and lets the search end on trees that
    // already contain a loop. The target counts as reached when from holds it directly, so an
    // object reaches itself.
    bool Reaches(const Value& from, const Object* target) const {
        std::vector<const Object*> pending;
        CollectObjects(from, pending);
        std::unordered_set<const Object*> seen;
        while (!pending.empty()) {
            const Object* object = pending.back();
            pending.pop_back();
            if (object == target) {
                return true;
            }
            if (seen.insert(object).second) {
                const auto parts = PartsOf(object);
                pending.insert(pending.end(), parts.begin(), parts.end());
            }
        }
        return false;
    }

    // How many parts rendering the object would write, shared parts counted each time they
    // appear, and whether the tree reaches itself. A part met again below itself counts once:
    // the library stops there with its error, but what it writes before that is bounded all
    // the same, since shared parts can multiply it past any memory.
    struct Extent {
        // Capped at kRenderableParts + 1, so a larger value is not seen and that value means "too
        // many", not a count.
        std::size_t parts;
        bool reachesItself;
    };
    // Post-order walk. An object is pushed again as expanded beneath its parts, so its size is
    // added up after theirs. For a comparison whose two sides are the same field of a table: the
    // table gives 1, the field 1 + 1 = 2, the comparison 1 + 2 + 2 = 5. The second appearance of
    // the field is skipped when popped, yet counted in the sum.
    Extent ExtentOf(const Object* root) const {
        std::unordered_map<const Object*, std::size_t> done;
        std::unordered_set<const Object*> open;
        bool reachesItself = false;
        std::vector<std::pair<const Object*, bool>> stack{{root, false}};
        while (!stack.empty()) {
            const auto [object, expanded] = stack.back();
            stack.pop_back();
            if (done.count(object) != 0) {
                continue;
            }
            const auto parts = PartsOf(object);
            if (!expanded) {
                // open holds the objects whose expanded entry still lies lower in the stack, which
                // are the ancestors of what is being popped. Meeting one again therefore means a
                // loop, while a part that is merely shared has been closed by then and sits in
                // done.
                if (!open.insert(object).second) {
                    reachesItself = true;
                    continue;
                }
                stack.push_back({object, true});
                // Pushed above the object's own expanded entry, so each part is finished, or
                // recognised as an ancestor, before that entry is popped and the sum is made.
                for (const Object* part : parts) {
                    stack.push_back({part, false});
                }
                continue;
            }
            std::size_t size = 1;
            for (const Object* part : parts) {
                const auto found = done.find(part);
                // A part without a size at this point is an ancestor, and counts 1. The cap keeps
                // shared doubling from overflowing: with size = 1 + s + s, eleven steps from 1
                // would give 4095, and the count is held at 4001 however many more follow.
                size = std::min(size + (found == done.end() ? 1 : found->second),
                                kRenderableParts + 1);
            }
            done[object] = size;
            open.erase(object);
        }
        return {done.at(root), reachesItself};
    }

    // --- operations -----------------------------------------------------------------------

    static constexpr std::array kRelations = {Kind::Table, Kind::Query, Kind::Join, Kind::Union};
    // Kinds that Made may return as the left side of a field operation. Window functions,
    // subqueries and raw texts are not listed, so no operation that starts from Made(kFields)
    // builds on one, and no prediction made there has to allow for them.
    static constexpr std::array kFields = {Kind::Field,      Kind::Function, Kind::Concat,
                                           Kind::Arithmetic, Kind::Case,     Kind::Conversion,
                                           Kind::Collation};
    // Conditions the library made. A client's condition joins a tree only as the other operand,
    // since these lists choose the object whose methods are called.
    static constexpr std::array kConditions = {Kind::And, Kind::Or,     Kind::Compare, Kind::In,
                                               Kind::Not, Kind::Exists, Kind::Between};
    static constexpr std::array kOrderings = {Kind::Ordering};
    static constexpr std::array kJoinBuilders = {Kind::JoinBuilder};

    // A relation to build on: the first, from a slot the input picks onwards, that the library
    // made, or a client's, which the library's shared relation operations serve.
    struct Source {
        Ref<Object> relation;         // what the result refers to
        Ref<SqlRelation> operations;  // what the operation is asked of
        explicit operator bool() const { return static_cast<bool>(relation); }
    };
    // Scans the ring of slots for something with a recipe that can stand as a relation. A relation
    // of the library serves itself; a client's is wrapped, and then the two members of the result
    // differ. Recipes must name relation, since the result refers to the client's object and not
    // to the wrapper.
    Source RelationSource() {
        const std::size_t start = SlotIndex();
        for (std::size_t i = 0; i < kSlots; ++i) {
            const auto object = slots_[(start + i) % kSlots].ObjectOrNull();
            const auto recipe = object ? recipes_.find(object.get()) : recipes_.end();
            // A null object and one without a recipe both end as end() here, so one test skips
            // both, as well as slots with plain values.
            if (recipe == recipes_.end()) {
                continue;
            }
            if (std::find(kRelations.begin(), kRelations.end(), recipe->second.kind) !=
                kRelations.end()) {
                return {object, As<SqlRelation>(object)};
            }
            // Objects that are not among the four relation kinds get here too, fields and lists
            // included; those give no relation, and the search goes on with the next slot.
            if (const auto client = As<SqlRelation>(object)) {
                return {object, ServedBase(client)};
            }
        }
        return {};
    }

    // The shared relation operations over a client's relation; the base itself is nothing a
    // statement could be written from.
    static Ref<SqlRelation> ServedBase(const Ref<SqlRelation>& client) {
        // Each time a client relation is used as a source, the wrapper is also checked to refuse
        // the four requests it has no answer for. Only then is it handed out to build on.
        const auto base = SqlUtils::NewRelationBase(client);
        const Outcome notImplemented = Outcome::Raised(5, u"Not implemented.");
        ExpectRefusal("a relation base has no alias", Refusal([&] { base->Alias(); }),
                      notImplemented);
        ExpectRefusal("a relation base has no name", Refusal([&] { base->Name(); }),
                      notImplemented);
        // The text expected from As has no full stop, while the one for Alias and Name has. The
        // descriptions are compared as they stand, so the constant above cannot be reused here.
        ExpectRefusal("a relation base takes no alias", Refusal([&] { base->As(u"b"); }),
                      Outcome::Raised(5, u"Not implemented"));
        ExpectRefusal("a relation base writes no SQL", Refusal([&] { base->ToSql(); }),
                      Outcome::Raised(TypeMismatchError::kNumber, u"Type mismatch"));
        return base;
    }

    // The field's single part is its relation. Taking the recipe's part from source.relation lets
    // a later alias on that relation show in the expected text, because the recipe refers to the
    // object and not to a copy of its name.
    void TakeField() {
        if (const auto source = RelationSource()) {
            Recipe recipe{Kind::Field};
            recipe.name = Name();
            recipe.parts = {Value(source.relation)};
            Keep(source.operations->Field(recipe.name), std::move(recipe));
        }
    }

    void SelectFrom() {
        if (const auto source = RelationSource()) {
            // Select is called outside Refusal. An error raised there would leave the fuzz target
            // and count as a crash, so this code holds the library to accepting whatever arguments
            // are drawn; a bad one may show up only when the query is rendered. The other calls
            // made directly inside Keep follow the same rule.
            const ValueArray fields = Arguments();
            Recipe recipe{Kind::Query};
            recipe.parts = {Value(source.relation)};
            recipe.fields = fields.Elements();
            Keep(source.operations->Select(fields), std::move(recipe));
        }
    }

    // Two effects, by what the source is. A query takes the condition itself, so its recipe is
    // changed in place and nothing new is kept. Any other relation gives a new query that selects
    // * from it, with a recipe and slot of its own.
    void Filter() {
        const auto source = RelationSource();
        if (!source) {
            return;
        }
        const auto& relation = source.relation;
        const auto condition = Operand<SqlCondition>();
        const Value conditionValue = condition ? Value(condition) : Value(nullptr);
        if (RecipeOf(relation).kind == Kind::Query) {
            // Has to come before the call: once the query holds the condition, the loop of
            // references exists and cannot be undone from here. Reaches follows the recipes, so a
            // condition on one of this query's own fields is found through the field's relation.
            if (Reaches(conditionValue, relation.get())) {
                return;  // the cycle that nothing could release
            }
            const auto same = source.operations->Where(condition);
            if (same != relation) {
                Fail("Where on a query adds to that query", u"the same query", u"another object");
            }
            // A null condition is recorded as well on a query that exists, while for a new query
            // below the recipe's list stays empty. The two paths model null differently, so do not
            // merge them.
            RecipeOf(relation).conditions.push_back(conditionValue);
            return;
        }
        Recipe recipe{Kind::Query};
        recipe.parts = {Value(relation)};
        recipe.fields = {Value(u"*")};
        if (condition) {
            recipe.conditions = {conditionValue};
        }
        Keep(source.operations->Where(condition), std::move(recipe));
    }

    // Inner and left joins, the number 2, and any 32-bit number at all. The number is copied into
    // the recipe unchanged, which leaves it to the expected outcome to say what an unusual one
    // renders as.
    std::int32_t JoinType() {
        switch (input_.ConsumeIntegralInRange(0, 3)) {
            case 0:
                return InnerJoin;
            case 1:
                return LeftJoin;
            case 2:
                return 2;
            default:
                return input_.ConsumeIntegral<std::int32_t>();
        }
    }

    // A builder has two parts, left and right, and is no relation yet. FinishJoin turns it into
    // one; until then it can only be found through kJoinBuilders, or as a value drawn from its
    // slot.
    void StartJoin() {
        if (const auto source = RelationSource()) {
            const auto right = Operand<SqlRelation>();
            Recipe recipe{Kind::JoinBuilder};
            recipe.joinType = JoinType();
            recipe.parts = {Value(source.relation), right ? Value(right) : Value(nullptr)};
            Keep(source.operations->Join(right, recipe.joinType), std::move(recipe));
        }
    }

    void FinishJoin() {
        if (const auto builder = Made(kJoinBuilders)) {
            const auto condition = Operand<SqlCondition>();
            // A copy, so the builder keeps its own recipe and can be finished again with another
            // condition. The copy also carries the join's type or style. The condition must be
            // added third: left, right, condition is the order that BuildChain uses for its joins
            // too.
            Recipe recipe = RecipeOf(builder);
            recipe.kind = Kind::Join;
            recipe.parts.push_back(condition ? Value(condition) : Value(nullptr));
            Keep(As<SqlJoinBuilder>(builder)->On(condition), std::move(recipe));
        }
    }

    void Unite() {
        if (const auto source = RelationSource()) {
            const auto other = Operand<SqlRelation>();
            Recipe recipe{Kind::Union};
            // flag stands for ALL. The set operations made in Vocabulary share this kind and set
            // setOp instead, which is left untouched here.
            recipe.flag = input_.ConsumeBool();
            recipe.parts = {Value(source.relation), other ? Value(other) : Value(nullptr)};
            const auto& self = source.operations;
            Keep(recipe.flag ? self->UnionAll(other) : self->Union(other), std::move(recipe));
        }
    }

    void AliasRelation() {
        // Changes the relation itself, so trees that already contain it render differently from
        // now on. The model follows with one assignment, because those trees' recipes refer to the
        // same object. Client relations are left out: their alias is not the library's to change.
        if (const auto relation = Made(kRelations)) {
            const Text alias = Name();
            const auto same = As<SqlRelation>(relation)->As(alias);
            if (same != relation) {
                Fail("As on a relation aliases that relation", u"the same object",
                     u"another object");
            }
            RecipeOf(relation).alias = alias;
        }
    }

    void AskAliasAndName() {
        const auto object = Made(kRelations);
        if (!object) {
            return;
        }
        // Held by reference; nothing in this method adds or changes a recipe. Alias can be checked
        // for all four kinds, but Name depends on the kind, since just tables and joins are
        // expected to have one.
        const Recipe& recipe = RecipeOf(object);
        const auto relation = As<SqlRelation>(object);
        Text alias;
        ExpectRefusal("Alias never fails", Refusal([&] { alias = relation->Alias(); }),
                      std::nullopt);
        ExpectText("Alias is the alias last set", recipe.alias, alias);
        Text name;
        // name keeps its initial empty text if the call is refused, so it is compared only in the
        // branches that expect no refusal.
        const auto refusal = Refusal([&] { name = relation->Name(); });
        switch (recipe.kind) {
            case Kind::Table:
                ExpectRefusal("a table has a name", refusal, std::nullopt);
                ExpectText("a table's name", recipe.name, name);
                break;
            case Kind::Join:
                ExpectRefusal("a join has a name", refusal, std::nullopt);
                ExpectText("a join's name is empty", u"", name);
                break;
            case Kind::Query:
                ExpectRefusal("a query has no name", refusal,
                              Outcome::Raised(5, u"Name is not implemented for SqlQueryImpl"));
                break;
            // Intersections and exceptions arrive here too, since their recipes have the kind
            // Union, and the same message is expected for them.
            default:
                ExpectRefusal("a union has no name", refusal,
                              Outcome::Raised(5,
                                              u"A UNION relation cannot be referred to directly "
                                              u"as part of a generated SQL statement. Use an "
                                              u"aliased UNION instead."));
        }
    }

    // Unlike a relation, a field is not changed by As. The copied recipe gets the new alias,
    // replacing one the field had before, and belongs to the new object; the old field and the
    // trees using it keep theirs.
    void AliasField() {
        if (const auto field = Made(kFields)) {
            Recipe recipe = RecipeOf(field);
            recipe.alias = Name();
            const auto aliased = As<SqlField>(field)->As(recipe.alias);
            if (aliased == field) {
                Fail("As on a field makes a new field", u"a new object", u"the same field");
            }
            Keep(aliased, std::move(recipe));
        }
    }

    // Predicts the outcome from the operator and the kind of the other value, then makes the call.
    // The index is used as a range: 0 and 1 are equality, 2 to 5 are order, 6 and 7 are LIKE and
    // its negation. Reordering the operator table would break both the tests on which and the
    // switch below.
    void Compare() {
        const auto left = Made(kFields);
        if (!left) {
            return;
        }
        static const std::array<Text, 8> kOperators = {u"=",  u"!=", u"<",    u">",
                                                       u"<=", u">=", u"LIKE", u"NOT LIKE"};
        const auto which = input_.ConsumeIntegralInRange<std::size_t>(0, kOperators.size() - 1);
        const Value other = AnyValue();
        const bool like = which >= 6;
        Recipe recipe{Kind::Compare, kOperators[which]};
        recipe.parts = {Value(left), other};
        std::optional<Outcome> expected;
        // The first test that applies decides, so the order is part of the model. An element is a
        // valid right side except for LIKE, which needs a text. For Null there are three outcomes:
        // LIKE gives the invalid-use-of-Null error, < gives error 5 naming the operator, and =
        // passes all the refusals and becomes IS.
        if (other.IsObject() && (like || !Answers(other.ObjectPointer(), Interface::Element))) {
            expected = Outcome::Raised(
                5, u"Unexpected condition argument of type '" + TypeNameOf(other) + u"'");
        } else if (other.IsNull() && like) {
            expected = Outcome::Raised(InvalidUseOfNullError::kNumber, std::nullopt);
        } else if (other.IsNull() && which >= 2) {
            expected = Outcome::Raised(
                5, u"Unexpected Null value in " + kOperators[which] + u" comparison.");
        } else if (other.IsArray() && like) {
            expected = Outcome::Raised(TypeMismatchError::kNumber, std::nullopt);
        } else if (like && NotFinite(other)) {
            // The pattern is made when the condition is, and NaN or infinity has no text.
            expected = Outcome::Raised(OverflowError::kNumber, std::nullopt);
        } else if (other.IsNull()) {
            // Equality with Null changes the operator that is written: index 0 gives IS and index
            // 1 gives IS NOT. Null stays in the recipe's parts as the right side.
            recipe.name = which == 0 ? u"IS" : u"IS NOT";
        } else if (like) {
            // The pattern is the value's text with * as %; that of a string is known here.
            const bool known = other.Kind() == ValueKind::String || other.IsEmpty();
            // A string "a*b'c" gives the pattern "a%b'c", and this pattern replaces the value in
            // the recipe. For other kinds the text is not worked out here: flag then tells the
            // reference that the pattern in parts is not to be relied on.
            Text pattern(other.StringValue());
            std::replace(pattern.begin(), pattern.end(), u'*', u'%');
            recipe.parts[1] = Value(pattern);
            recipe.flag = !known;
        }
        const auto field = As<SqlField>(left);
        Ref<SqlCondition> condition;
        const auto refusal = Refusal([&] {
            switch (which) {
                case 0:
                    condition = field->Eq(other);
                    break;
                case 1:
                    condition = field->NotEq(other);
                    break;
                case 2:
                    condition = field->Lt(other);
                    break;
                case 3:
                    condition = field->Gt(other);
                    break;
                case 4:
                    condition = field->Lte(other);
                    break;
                case 5:
                    condition = field->Gte(other);
                    break;
                case 6:
                    condition = field->Like(other);
                    break;
                default:
                    condition = field->NotLike(other);
            }
        });
        // The text of a date (none beyond the year 9999) and of the error marker is the
        // platform's business.
        if (!(like && (other.Kind() == ValueKind::Error || other.Kind() == ValueKind::Date))) {
            ExpectRefusal("a comparison is refused exactly for the values it cannot take", refusal,
                          expected);
        }
        if (!refusal) {
            Keep(condition, std::move(recipe));
        }
    }

    void CompareWithList() {
        if (const auto left = Made(kFields)) {
            // The arguments are the list itself, so an array among them is one item and not a list
            // to be opened. The recipe leaves array unset, which separates this from the
            // conditions made by InArray and InQuery. The left side goes in parts and the list in
            // items.
            const ValueArray items = Arguments();
            Recipe recipe{Kind::In};
            recipe.flag = input_.ConsumeBool();
            recipe.parts = {Value(left)};
            recipe.items = items.Elements();
            const auto field = As<SqlField>(left);
            Keep(recipe.flag ? field->NotIn(items) : field->In(items), std::move(recipe));
        }
    }

    // InArray or NotInArray over an array of any shape or any other value: the elements of a
    // one-dimensional array of values and elements are the IN list; anything else is refused.
    void CompareWithArray() {
        const auto left = Made(kFields);
        if (!left) {
            return;
        }
        // Half of the draws are new arrays of varied shape; the rest is any value at all, so plain
        // values, null references and objects test the refusal.
        const Value values = input_.ConsumeBool() ? Value(ArrayValue(1)) : AnyValue();
        Recipe recipe{Kind::In};
        recipe.flag = input_.ConsumeBool();
        recipe.array = true;
        recipe.parts = {Value(left)};
        std::optional<Outcome> expected;
        // Only a one-dimensional array fills items. For everything else items stays empty, the
        // loop below finds nothing nested, and the shape test after it produces the refusal. An
        // empty one-dimensional array passes all the tests and is expected to be accepted.
        if (values.IsArray() && values.ArrayValue().Bounds().size() == 1) {
            recipe.items = values.ArrayValue().Elements();
        }
        bool nested = false;
        for (const Value& item : recipe.items) {
            nested = nested || item.IsArray();
        }
        if (!values.IsArray() || values.ArrayValue().Bounds().size() != 1 || nested) {
            expected = Outcome::Raised(5, Text(recipe.flag ? u"NotInArray" : u"InArray") +
                                              u" takes a one-dimensional array of values and "
                                              u"elements");
        }
        const auto field = As<SqlField>(left);
        Ref<SqlCondition> made;
        const auto refusal = Refusal(
            [&] { made = recipe.flag ? field->NotInArray(values) : field->InArray(values); });
        ExpectRefusal("InArray takes one-dimensional arrays of values and elements only", refusal,
                      expected);
        if (made) {
            Keep(made, std::move(recipe));
        }
    }

    // The left side is a condition of the library; the right may be a client's or null, and null
    // is recorded so that the expected rendering can account for it. The kind is drawn once and
    // then steers the call, so recipe and object cannot disagree.
    void Combine() {
        if (const auto left = Made(kConditions)) {
            const auto other = Operand<SqlCondition>();
            Recipe recipe{input_.ConsumeBool() ? Kind::Or : Kind::And};
            recipe.parts = {Value(left), other ? Value(other) : Value(nullptr)};
            const auto condition = As<SqlCondition>(left);
            Keep(recipe.kind == Kind::Or ? condition->Or(other) : condition->And(other),
                 std::move(recipe));
        }
    }

    // Func or Concat over a kept collection, a variable argument list, an array of another
    // kind (refused) or one single value.
    void CallFunction(bool concat) {
        // All three sources end in one Value, and the call has to sort out its form. A kept list
        // is the interesting one: it can be changed after the call, and a function over it can be
        // put inside it.
        Value arguments;
        switch (input_.ConsumeIntegralInRange(0, 2)) {
            case 0:
                arguments = Value(Arguments());
                break;
            case 1:
                // Without a kept list, a new empty collection is used. It does not enter lists_,
                // so no later step can add to it, and the missing recipe fits: it has no parts to
                // report.
                arguments = lists_.empty()
                                ? Value(NewCollection())
                                : Value(lists_[input_.ConsumeIntegralInRange<std::size_t>(
                                      0, lists_.size() - 1)]);
                break;
            default:
                arguments = AnyValue();
        }
        const bool distinct = input_.ConsumeBool();
        Recipe recipe{concat ? Kind::Concat : Kind::Function};
        recipe.name = concat ? Text{} : Name();
        recipe.flag = distinct;
        std::optional<Outcome> expected;
        // The element type decides, not the elements. The String and Long arrays from ArrayValue
        // are refused, while a two-dimensional Variant array is not.
        if (arguments.IsArray() && !arguments.ArrayValue().IsVariantArray()) {
            expected = Outcome::Raised(5, u"Arguments must be a Collection or an array of Variant");
        }
        Ref<SqlField> function;
        const auto refusal = Refusal([&] {
            function = concat ? sql_->Concat(arguments, distinct)
                              : sql_->Func(recipe.name, arguments, distinct);
        });
        ExpectRefusal("a function is refused only for an array not of Variant", refusal, expected);
        if (refusal) {
            return;
        }
        // The two functions differ in when they read a list. The recipe of a Func points at the
        // collection, so items added later belong to it. A Concat is described by a copy of the
        // items as they are now, so later additions to the list must not show in it. List items
        // are numbered from 1.
        if (concat) {
            // Concat reads its arguments once.
            if (const auto list = As<ValueList>(arguments.ObjectPointer())) {
                for (std::int32_t i = 1; i <= list->Count(); ++i) {
                    recipe.parts.push_back(list->Item(i));
                }
            } else if (arguments.IsArray()) {
                recipe.parts = arguments.ArrayValue().Elements();
            } else {
                recipe.parts = {arguments};
            }
        } else {
            recipe.parts = {arguments};
        }
        Keep(function, std::move(recipe));
    }

    // The list is kept both in a slot, where it can be drawn as a value, and in lists_, where it
    // stays available after the slot is overwritten. Its recipe starts without parts and AddToList
    // extends it; the destructor relies on lists_ being complete to break loops.
    void MakeList() {
        Ref<Object> list;
        if (input_.ConsumeBool()) {
            list = NewCollection();
        } else {
            list = MakeRef<ClientList>();
        }
        lists_.push_back(list);
        Keep(list, Recipe{Kind::Client});
    }

    void AddToList() {
        if (lists_.empty()) {
            return;
        }
        const auto& list = lists_[input_.ConsumeIntegralInRange<std::size_t>(0, lists_.size() - 1)];
        Value item = AnyValue();
        // Half of the time the item is replaced by the first slot value that already reaches this
        // list. The list itself qualifies, since an object reaches itself. Where no slot leads to
        // it, the item drawn before is used.
        if (input_.ConsumeBool()) {
            // Seek out what closes a loop: a function over this list, a condition on one.
            for (const Value& candidate : slots_) {
                if (Reaches(candidate, list.get())) {
                    item = candidate;
                    break;
                }
            }
        }
        As<ValueList>(list)->Add(item);
        // The recipe must grow together with the object, or ExtentOf would miss the loop. With a
        // function f over list L and f added to L: f is open, L is open, f is met again, so
        // reachesItself is set; L counts 1 + 1 = 2 and f counts 1 + 2 = 3.
        RecipeOf(list).parts.push_back(item);
    }

    void MakeClientObject() {
        const Text text = Name();
        std::optional<std::int32_t> error;
        // One object in four fails when it is asked to do its work. Number 5 is the one the
        // library's own refusals carry, so a client's error with it must still be told apart by
        // its description; 1234 does not occur elsewhere in the model.
        if (input_.ConsumeIntegralInRange(0, 3) == 3) {
            error = input_.ConsumeBool() ? 1234 : 5;
        }
        Recipe recipe{Kind::Client};
        switch (input_.ConsumeIntegralInRange(0, 4)) {
            case 0: {
                // The wrapped element is put into the recipe's parts as well, so that size and
                // loops are seen through a client's object. The other client objects made here
                // have no parts.
                const auto inner = Operand<SqlElement>();
                recipe.parts = {inner ? Value(inner) : Value(nullptr)};
                Keep(MakeRef<ClientElement>(text, error, inner), std::move(recipe));
                break;
            }
            case 1:
                Keep(MakeRef<ClientCondition>(text, error, nullptr), std::move(recipe));
                break;
            case 2:
                Keep(MakeRef<ClientRelation>(text, Name(), error.has_value()), std::move(recipe));
                break;
            case 3:
                // The foreign object has a recipe, but the element inside it is given none. When
                // Operand picks this slot, it may return that inner element, for which there is
                // then no expected text.
                Keep(MakeRef<ForeignElement>(MakeRef<ClientElement>(text, error, nullptr)),
                     std::move(recipe));
                break;
            default:
                Keep(MakeRef<Widget>(), std::move(recipe));
        }
    }

    // The order is: measure, then render, then compare. The size is taken from the recipes alone,
    // so a tree that would be too costly is turned away before the library touches it.
    void Render() {
        const auto object = Operand<SqlElement>();
        if (!object) {
            return;
        }
        const Object* identity = object.get();
        const Extent extent = ExtentOf(identity);
        // The subtraction cannot wrap round, because rendered_ is raised only by sizes that passed
        // this test and so stays at or below the budget of 40000. With 38000 parts spent, a tree
        // of 3000 is skipped (3000 > 2000), while one of 1500 still goes through.
        if (extent.parts > kRenderableParts || extent.parts > kRenderedPartsPerInput - rendered_) {
            return;
        }
        rendered_ += extent.parts;
        // The reference point for all the checks that follow. Being rendered before anything else,
        // it also shows whether a rendering changes the element: asking again must give the same
        // text or the same error.
        const Outcome first = Rendered(object);
        const std::array<std::function<Text()>, 4> otherWays = {
            [&] { return object->ToSql(); },
            [&] { return sql_->Stringify(object); },
            [&] { return SqlOf(object); },
            [&] { return SqlUtils::ElementSql(object); },
        };
        for (const auto& way : otherWays) {
            Outcome text;
            // Refusal runs before value_or's argument is read, so text already holds the result
            // when it is copied. On an error the optional wins and text is ignored. This form
            // turns "a text or an error" into one Outcome to compare.
            const Outcome other = Refusal([&] { text = Outcome::Of(way()); }).value_or(text);
            if (!SameOutcome(first, other)) {
                Fail("rendering again, through Stringify, SqlOf or ElementSql gives the same",
                     Describe(first), Describe(other));
            }
        }
        // Both checks run on self-containing trees too. They compare the library with itself and
        // need no expected text, so they hold whatever the tree looks like.
        CheckLongestText(*object, first);
        CheckCompiled(object, first);
        if (extent.reachesItself) {
            return;  // a self-containing tree: an error of the library's, and no hang, is all
        }
        const auto recipe = recipes_.find(identity);
        // An element reached through a foreign object may have no recipe. It has passed the checks
        // of consistency by now, but there are no parts to derive a text from.
        if (recipe == recipes_.end()) {
            return;
        }
        // Matches is used instead of SameOutcome because an expected outcome may leave things
        // open, such as an error without its description or a result the reference cannot tell.
        const Outcome expected = Expected(recipe->second);
        if (!Matches(first, expected)) {
            Fail("an element renders as its parts say", Describe(expected), Describe(first));
        }
    }

    // A compiled statement is the element's text written for its places. In the three styles
    // it compiles or fails alike (save SQL Server's limit on parameters, which inline values never
    // reach and shared values reach later); where it fails, it fails as the text does, or with
    // error 5 where no sound form exists, or for length; a text refused by a rule of the grammar
    // (5) may still compile, written for its places. Positional values are one for each "?", none
    // Null or Empty; inline there are none.
    void CheckCompiled(const Ref<SqlElement>& element, const Outcome& plain) {
        // Full number and text, because it is compared with SameOutcome. Running out of length is
        // allowed for on both sides below: the compiled text and the plain one differ in length,
        // so either may pass the limit where the other does not.
        const Outcome tooLong = Outcome::Raised(OutOfMemoryError::kNumber, u"Out of memory");
        const auto parameterLimit = [](const Outcome& outcome) {
            return outcome.description && outcome.description->starts_with(
                                              u"SQL Server takes at "
                                              u"most 2100 parameters");
        };
        // An ordered query without TOP or OFFSET is refused where its ORDER BY is described, and
        // which of a statement's errors comes first is the writer's deferral's business: compiled,
        // every part stands in its place and may be met in another order than the text's.
        const auto orderedRefusal = [](const Outcome& outcome) {
            return outcome.number == InvalidCallError::kNumber && outcome.description &&
                   outcome.description->starts_with(u"ORDER BY in a subquery");
        };
        std::vector<Ref<SqlStatement>> compiled;
        // Two layers with different meanings: the outer one is empty until the first style has
        // been tried, the inner one is empty if that style compiled. After a successful first
        // compile the outer is set and holds an empty inner, so later styles are compared with "a
        // statement" and the first is not recorded twice.
        std::optional<std::optional<Outcome>> firstRefusal;
        for (const Placeholders style :
             {Placeholders::Positional, Placeholders::Numbered, Placeholders::Inline}) {
            Ref<SqlStatement> statement;
            const auto refused = Refusal([&] { statement = sql_->Compile(element, style); });
            if (!firstRefusal) {
                firstRefusal = refused;
            } else if (refused.has_value() != firstRefusal->has_value() &&
                       !parameterLimit(refused ? *refused : **firstRefusal) &&
                       !SameOutcome(refused ? *refused : **firstRefusal, tooLong)) {
                Fail("every style compiles or fails alike",
                     *firstRefusal ? Describe(**firstRefusal) : u"a statement",
                     refused ? Describe(*refused) : statement->Text());
            }
            if (refused) {
                // A refusal is accepted if it equals the text's error, has the number of an
                // invalid call, or is about length on either side. Anything else means that
                // compiling found an error the text did not report.
                if (!SameOutcome(*refused, plain) && refused->number != InvalidCallError::kNumber &&
                    !SameOutcome(*refused, tooLong) && !SameOutcome(plain, tooLong) &&
                    !orderedRefusal(plain)) {
                    Fail("a compiled statement fails as its text does", Describe(plain),
                         Describe(*refused));
                }
                // A null entry keeps the positions: 0 is positional, 1 numbered, 2 inline. Leaving
                // refused styles out would make the index tests below read the wrong statement.
                compiled.push_back(nullptr);
                continue;
            }
            // The opposite direction: the text failed but the statement compiled. That is accepted
            // for an invalid call, whose rule may not apply to the compiled form, and for a text
            // that was too long, and for nothing else.
            if (!plain.IsText() && plain.number != InvalidCallError::kNumber &&
                !SameOutcome(plain, tooLong)) {
                Fail("a statement whose text fails does not compile", Describe(plain),
                     statement->Text());
            }
            compiled.push_back(std::move(statement));
        }
        if (compiled[2] && compiled[2]->Count() != 0) {
            Fail("an inline statement has no values", u"0",
                 WholeNumberText(static_cast<std::int64_t>(compiled[2]->Count())));
        }
        if (!compiled[0] || !compiled[1]) {
            return;
        }
        const auto& positional = compiled[0]->Values();
        const auto& numbered = compiled[1]->Values();
        std::size_t marks = 0;
        // Counts question marks wherever they stand, so one inside a quoted literal is included.
        // That is why the test below asks for at least as many marks as values and not for
        // equality: the raw text with '?' in quotes has one mark and no value.
        for (const char16_t c : compiled[0]->Text()) {
            marks += c == u'?' ? 1 : 0;
        }
        // (A value within a GROUP BY item is inline when positional, a parameter when numbered.)
        bool same = marks >= positional.size();
        // Both lists are searched for Null and Empty, but their lengths are not compared with each
        // other, since one value can be a parameter in one style and inline in the other.
        for (const auto* values : {&positional, &numbered}) {
            for (const Value& value : *values) {
                same = same && !value.IsNull() && !value.IsEmpty();
            }
        }
        if (!same) {
            Fail("a value for each placeholder, none Null or Empty",
                 WholeNumberText(static_cast<std::int64_t>(marks)),
                 WholeNumberText(static_cast<std::int64_t>(positional.size())));
        }
    }

    // The writer's bound on the length of a text, set at the text's own length and just below
    // it: the text, then error 7 as soon as the writer knows the text would pass the bound. A
    // rendering that fails fails the same way under a short bound, or with error 7 if the writer
    // learns first that the text would be too long.
    static void CheckLongestText(const SqlElement& root, const Outcome& unbounded) {
        // Renders straight through the writer, past the element's own methods, since that is where
        // the bound can be given. The element must not be changed between these calls, or the
        // comparison with unbounded would mean nothing.
        const auto bounded = [&](std::size_t longest) {
            Outcome text;
            return Refusal([&] { text = Outcome::Of(SqlWriter::Render(root, longest)); })
                .value_or(text);
        };
        const Outcome tooLong = Outcome::Raised(OutOfMemoryError::kNumber, u"Out of memory");
        if (!unbounded.IsText()) {
            // With a bound of 16 the writer may stop before it reaches the part that fails, or
            // find the failure first. Both are right; a third error, or a text, is not.
            const Outcome failed = bounded(kShortBound);
            if (!SameOutcome(failed, unbounded) && !SameOutcome(failed, tooLong)) {
                Fail("a failing rendering fails the same way under a short bound, or as too long",
                     Describe(unbounded), Describe(failed));
            }
            return;
        }
        // The length is in 16-bit units, as the text is stored. For SELECT * the length is 8: a
        // bound of 8 must give the whole text and a bound of 7 the out-of-memory error. Together
        // the two calls pin the limit exactly.
        const std::size_t length = unbounded.text.size();
        const Outcome exact = bounded(length);
        if (!SameOutcome(exact, unbounded)) {
            Fail("a text as long as the bound is written whole", Describe(unbounded),
                 Describe(exact));
        }
        // For an empty text length - 1 would wrap round to the largest size and bound nothing, so
        // there is no shorter bound to try.
        if (length > 0) {
            const Outcome over = bounded(length - 1);
            if (!SameOutcome(over, tooLong)) {
                Fail("a text one longer than the bound is out of memory", Describe(tooLong),
                     Describe(over));
            }
        }
    }

    // --- the expressions ------------------------------------------------------------------

    static constexpr std::array kCases = {Kind::Case};

    // What an expression refuses of an operand at the call (`word` names the operation), or
    // nothing: as the library keeps an operand, an element as it is, a value as its literal.
    static std::optional<Outcome> OperandRefusal(const Value& operand, std::u16string_view word,
                                                 bool nullAllowed) {
        // The tests run from general to particular, and the first that applies gives the error.
        // Null comes first because its treatment depends on the place: a CASE result or a cast may
        // be Null, while an arithmetic operand or a CASE input may not.
        if (operand.IsNull()) {
            return nullAllowed ? std::nullopt
                               : std::optional(
                                     Outcome::Raised(InvalidUseOfNullError::kNumber, std::nullopt));
        }
        if (operand.IsArray()) {
            return Outcome::Raised(TypeMismatchError::kNumber, std::nullopt);
        }
        // Plain values are accepted without a look at what they hold. A NaN passes here and fails
        // later, when it is written.
        if (!operand.IsObject()) {
            return std::nullopt;
        }
        Object* object = operand.ObjectPointer();
        if (object == nullptr) {
            return Outcome::Raised(ObjectNotSetError::kNumber, std::nullopt);
        }
        // Relations and conditions are tested before the general element test at the end, since
        // they can be rendered as elements too; with that test first they would be let through,
        // and the more helpful messages would not be expected.
        if (Answers(object, Interface::Relation)) {
            return Outcome::Raised(
                5, Text(word) + u" takes values, fields and expressions, not relations");
        }
        // An ordering is recognised by its kind, not by an interface. The name is qualified
        // because plain Kind in this file is the recipe's kind, another enumeration.
        if (Answers(object, Interface::Condition) || object->GetKind() == kestrel::Kind::Ordering) {
            return Outcome::Raised(5, Text(word) +
                                          u" takes values, fields and expressions, not conditions "
                                          u"or orderings (Asc, Desc)");
        }
        if (!Answers(object, Interface::Element)) {
            return Outcome::Raised(TypeMismatchError::kNumber, std::nullopt);
        }
        return std::nullopt;
    }

    // An operand as the library keeps it: a client's element as the element it answers for.
    static Value KeptOperand(const Value& operand) {
        // Used for the recipe alone; the call itself gets the operand as drawn. Callers apply it
        // before they know whether the operand is refused, so the result may be a null element,
        // but then the recipe is dropped along with the refused call.
        if (operand.IsObject() && operand.ObjectPointer() != nullptr &&
            operand.ObjectPointer()->IsForeign()) {
            return Value(As<SqlElement>(operand.ObjectPointer()));
        }
        return operand;
    }

    // A refusal the reference cannot foresee: CASE nested more than 10 deep, which the library
    // finds by looking into the parts.
    static bool TooDeep(const std::optional<Outcome>& refusal) {
        // Recognises the refusal by number and the start of its text. Callers use it to leave this
        // one error out of the comparison, as the model keeps no nesting depth to predict it from.
        return refusal && refusal->number == 5 && refusal->description &&
               refusal->description->starts_with(u"A CASE nests at most 10 CASE expressions deep");
    }

    void Expressions() {
        switch (input_.ConsumeIntegralInRange(0, 4)) {
            case 0: {
                const auto left = Made(kFields);
                if (!left) {
                    break;
                }
                static const std::array<Text, 5> kOperators = {u" + ", u" - ", u" * ", u" / ",
                                                               u" % "};
                static const std::array<std::u16string_view, 5> kWords = {
                    u"Plus", u"Minus", u"Times", u"DividedBy", u"Modulo"};
                // One index serves both tables and the switch: 3 is " / " in the text, DividedBy
                // in an error and field->DividedBy in the call. The blanks belong to the
                // operator's text in the recipe.
                const auto which = input_.ConsumeIntegralInRange<std::size_t>(0, 4);
                const Value right = AnyValue();
                Recipe recipe{Kind::Arithmetic, kOperators[which]};
                recipe.parts = {Value(left), KeptOperand(right)};
                const auto field = As<SqlField>(left);
                Ref<SqlField> made;
                const auto refusal = Refusal([&] {
                    // The prediction is made after the call but depends on the operand alone, so
                    // the order does not matter. Null is not allowed as an operand here.
                    switch (which) {
                        case 0:
                            made = field->Plus(right);
                            break;
                        case 1:
                            made = field->Minus(right);
                            break;
                        case 2:
                            made = field->Times(right);
                            break;
                        case 3:
                            made = field->DividedBy(right);
                            break;
                        default:
                            made = field->Modulo(right);
                    }
                });
                ExpectRefusal("arithmetic refuses what is no operand", refusal,
                              OperandRefusal(right, kWords[which], false));
                if (made) {
                    Keep(made, std::move(recipe));
                }
                break;
            }
            case 1: {
                // Layout of a CASE recipe: the input first, if flag says there is one, then two
                // parts for each WHEN (test and result), then the ELSE if hasElse is set. The
                // branch count in the next case is worked out from this layout, so parts must not
                // be added in another order.
                Recipe recipe{Kind::Case};
                recipe.flag = input_.ConsumeBool();
                const Value input = recipe.flag ? AnyValue() : Value();
                if (recipe.flag) {
                    recipe.parts.push_back(KeptOperand(input));
                }
                Ref<SqlCase> made;
                const auto refusal =
                    Refusal([&] { made = recipe.flag ? sql_->Case(input) : sql_->Case(); });
                if (!TooDeep(refusal)) {
                    ExpectRefusal(
                        "Case refuses what is no input", refusal,
                        recipe.flag ? OperandRefusal(input, u"Case", false) : std::nullopt);
                }
                if (made) {
                    Keep(made, std::move(recipe));
                }
                break;
            }
            case 2: {
                const auto before = Made(kCases);
                if (!before) {
                    break;
                }
                // A copy, extended and stored with what the call returns. The CASE it started from
                // keeps its shorter recipe, and several continuations can begin at the same one.
                Recipe recipe = RecipeOf(before);
                const auto chain = Ref<SqlCase>(&Cast<SqlCase>(*before));
                const bool otherwise = input_.ConsumeBool();
                std::optional<Outcome> expected;
                const Value test = otherwise ? Value() : AnyValue();
                const Value result = AnyValue();
                // With an input, two branches and an ELSE there are 1 + 4 + 1 = 6 parts, so (6 - 1
                // - 1) / 2 = 2. Without input or ELSE, two branches are 4 parts and again give 2.
                const std::size_t branches =
                    (recipe.parts.size() - (recipe.flag ? 1 : 0) - (recipe.hasElse ? 1 : 0)) / 2;
                // Refusals about the state of the CASE come before those about the operands, and
                // an ELSE already set comes before an alias. A CASE with both an ELSE and an alias
                // is therefore expected to complain about the ELSE.
                if (recipe.hasElse) {
                    expected = Outcome::Raised(
                        5, otherwise ? u"Else is already set on this CASE: a CASE has one Else"
                                     : u"When after Else: a CASE ends with its Else, so add "
                                       u"every When before it");
                } else if (!recipe.alias.empty()) {
                    expected = Outcome::Raised(
                        5, Text(otherwise ? u"Else" : u"When") +
                               u" after As: give a CASE its alias once its branches are all added");
                } else if (otherwise && branches == 0) {
                    expected = Outcome::Raised(
                        5, u"Else needs a When before it: a CASE has at least one When");
                } else if (!otherwise && !recipe.flag) {
                    // A searched CASE tests conditions.
                    Object* object = test.ObjectPointer();
                    // The null reference and a plain value are told apart: the first is an object
                    // that is not set, the second is of the wrong type. A client's condition
                    // answers the interface and is accepted.
                    if (test.IsObject() && object == nullptr) {
                        expected = Outcome::Raised(ObjectNotSetError::kNumber, std::nullopt);
                    } else if (!Answers(object, Interface::Condition)) {
                        expected = Outcome::Raised(TypeMismatchError::kNumber, std::nullopt);
                    }
                } else if (!otherwise) {
                    expected = OperandRefusal(test, u"When", false);
                }
                // The result is looked at only when the test was accepted, so with two bad
                // operands the error about the test is expected. Null is a valid result.
                if (!expected) {
                    expected = OperandRefusal(result, otherwise ? u"Else" : u"When", true);
                }
                Ref<SqlCase> made;
                const auto refusal = Refusal(
                    [&] { made = otherwise ? chain->Else(result) : chain->When(test, result); });
                // The nesting error is tolerated only where the model expected none. If it did
                // foresee a refusal, that one has to be raised, even for a CASE that is also too
                // deep.
                if (!(TooDeep(refusal) && !expected)) {
                    ExpectRefusal("When and Else refuse out of turn and what is no operand",
                                  refusal, expected);
                }
                if (made) {
                    if (otherwise) {
                        recipe.parts.push_back(KeptOperand(result));
                        recipe.hasElse = true;
                    } else {
                        // With an input the test is compared like an operand and kept like one.
                        // Without one it is a condition, and a foreign condition is recorded as
                        // the element it answers for.
                        recipe.parts.push_back(recipe.flag
                                                   ? KeptOperand(test)
                                                   : Value(As<SqlElement>(test.ObjectPointer())));
                        recipe.parts.push_back(KeptOperand(result));
                    }
                    Keep(made, std::move(recipe));
                }
                break;
            }
            case 3: {
                // The types as given and as written, and one SQL Server refuses.
                static const std::array<std::pair<Text, Text>, 5> kTypes = {{
                    {u"int", u"int"},
                    {u"DECIMAL( 10,2 )", u"DECIMAL(10, 2)"},
                    {u"nvarchar(MAX)", u"nvarchar(max)"},
                    {u"datetime2(3)", u"datetime2(3)"},
                    {u"varchar(0)", u""},
                }};
                // The first text goes to the library and the second is how it is expected to be
                // written, with case and blanks made regular. An empty second text marks the type
                // that must be refused.
                const auto& type = kTypes[input_.ConsumeIntegralInRange<std::size_t>(0, 4)];
                Recipe recipe{Kind::Conversion, type.second};
                recipe.flag = input_.ConsumeBool();
                const Value operand = AnyValue();
                // A style is drawn for Convert only and about half the time; Cast has no such
                // argument, so its style stays Empty and the tests below pass it by.
                const Value style = recipe.flag && input_.ConsumeBool() ? PlainValue(0) : Value();
                recipe.parts = {KeptOperand(operand)};
                std::optional<Outcome> expected;
                bool foreseen = true;
                if (type.second.empty()) {
                    expected = Outcome::Raised(5, std::nullopt);
                } else {
                    expected = OperandRefusal(operand, recipe.flag ? u"Convert" : u"Cast", true);
                }
                const ValueKind given = style.Kind();
                // The style is judged after the type and the operand, so their refusals win. Empty
                // and the error marker both count as no style: no refusal is predicted for them
                // and the recipe's style is left alone.
                if (!expected && !style.IsEmpty() && given != ValueKind::Error) {
                    if (style.IsNull()) {
                        expected = Outcome::Raised(InvalidUseOfNullError::kNumber, std::nullopt);
                    } else if (given == ValueKind::Byte || given == ValueKind::Integer ||
                               given == ValueKind::Long) {
                        // The styles SQL Server documents for CONVERT.
                        const std::int64_t n = style.IntegerValue();
                        // 120 lies in the list and is copied to the recipe; 15 and 115 fall in
                        // gaps between the ranges and are expected to be refused, as is any
                        // negative number.
                        const bool documented = (n >= 0 && n <= 14) || (n >= 20 && n <= 25) ||
                                                (n >= 100 && n <= 114) || n == 120 || n == 121 ||
                                                (n >= 126 && n <= 131);
                        if (documented) {
                            recipe.style = static_cast<std::int32_t>(n);
                        } else {
                            expected = Outcome::Raised(5, std::nullopt);
                        }
                    } else {
                        foreseen = false;  // a fraction, a text, a date: the library's reading
                    }
                }
                Ref<SqlField> made;
                const auto refusal = Refusal([&] {
                    made = recipe.flag ? sql_->Convert(type.first, operand, style)
                                       : sql_->Cast(operand, type.first);
                });
                // When the model cannot tell how the style is read, the result is neither checked
                // nor kept. Keeping it would store a recipe whose style might be wrong, and a
                // later rendering would be reported as a mismatch.
                if (foreseen) {
                    ExpectRefusal("Cast and Convert refuse what is no type, operand or style",
                                  refusal, expected);
                    if (made) {
                        Keep(made, std::move(recipe));
                    }
                }
                break;
            }
            default: {
                const auto operand = Made(kFields);
                if (!operand) {
                    break;
                }
                // A name from the general list is seldom a collation's, so half of the draws use
                // one that is known to be sound. Otherwise this case would test little beyond the
                // refusal.
                const bool named = input_.ConsumeBool();
                Recipe recipe{Kind::Collation, named ? Text(u"Latin1_General_CI_AI") : Name()};
                recipe.parts = {Value(operand)};
                const auto letter = [](char16_t c) {
                    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
                };
                // The empty test comes first, so the first character is read only when there is
                // one. "Orders" passes, "*" fails on its first character and "[Order Details]" on
                // its bracket. Letters are limited to A to Z and a to z, whatever the platform's
                // own idea of a letter is.
                bool sound =
                    !recipe.name.empty() && recipe.name.size() <= 128 && letter(recipe.name[0]);
                for (const char16_t c : recipe.name) {
                    sound = sound && (letter(c) || (c >= u'0' && c <= u'9') || c == u'_');
                }
                std::optional<Outcome> expected;
                if (!sound) {
                    expected = Outcome::Raised(
                        5,
                        u"Collate takes a collation's name: a letter, then letters, digits and "
                        u"_ (Latin1_General_CI_AI), at most 128 characters");
                } else if (RecipeOf(operand).kind == Kind::Collation) {
                    expected = Outcome::Raised(
                        5, u"Collate is already set on this expression: give it one collation");
                }
                Ref<SqlField> made;
                const auto refusal =
                    Refusal([&] { made = As<SqlField>(operand)->Collate(recipe.name); });
                ExpectRefusal("Collate refuses what is no collation's name", refusal, expected);
                if (made) {
                    Keep(made, std::move(recipe));
                }
            }
        }
    }

    // --- the writes ----------------------------------------------------------------------

    // An INSERT, UPDATE or DELETE of a table, its calls taken from the input; each call the
    // library refuses leaves the statement as it was, and the recipe follows the calls it took.
    void Write() {
        // Only a table can be the target here, not a query or a client's relation, so the
        // statements' own rules for other targets are not modelled in this method.
        const auto made = Made(std::array{Kind::Table});
        if (!made) {
            return;
        }
        const Ref<SqlRelation> table = As<SqlRelation>(made.get());
        Recipe recipe{Kind::Write};
        // Casts 0 to 3 to the statement, so the enumeration must have exactly these values; a
        // fifth statement would need both the range and the switch extended. parts[1] is a place
        // kept for the source relation and stays null until a call to From or Using is accepted.
        recipe.statement = static_cast<Recipe::Statement>(input_.ConsumeIntegralInRange(0, 3));
        recipe.parts = {Value(table), Value(nullptr)};
        if (recipe.statement == Recipe::Statement::Merge) {
            Merge(table, std::move(recipe));
            return;
        }
        // One object under two references: write for what the statements share, and one of the
        // three others for its own calls. Exactly one of those is set, and the tests below use
        // that to tell which statement this is.
        Ref<WriteStatement> write;
        Ref<SqlInsert> insert;
        Ref<SqlUpdate> update;
        Ref<SqlDelete> remove;
        switch (recipe.statement) {
            case Recipe::Statement::Insert:
                write = insert = sql_->InsertInto(table);
                break;
            case Recipe::Statement::Update:
                write = update = sql_->Update(table);
                break;
            case Recipe::Statement::Delete:
            case Recipe::Statement::Merge:  // made above
                write = remove = sql_->DeleteFrom(table);
                break;
        }
        const int calls = input_.ConsumeIntegralInRange(0, 6);
        for (int call = 0; call < calls; ++call) {
            switch (input_.ConsumeIntegralInRange(0, 4)) {
                case 0: {
                    // Set, or an INSERT's Columns (a DELETE has neither)
                    if (remove) {
                        break;
                    }
                    const Ref<SqlField> column = table->Field(Name());
                    const Value value = AnyValue();
                    // An INSERT chooses between Columns, which replaces the recipe's list of
                    // fields, and Set, which adds to it. The first column always goes in, so a
                    // width of 3 draws two more names.
                    if (insert && input_.ConsumeBool()) {
                        const std::size_t width = input_.ConsumeIntegralInRange<std::size_t>(1, 3);
                        ValueVector columns{Value(column)};
                        for (std::size_t i = 1; i < width; ++i) {
                            columns.emplace_back(table->Field(Name()));
                        }
                        if (!Refusal([&] { insert->Columns(ValueArray(columns)); })) {
                            recipe.fields = columns;
                        }
                        break;
                    }
                    if (!Refusal([&] {
                            if (insert) {
                                insert->Set(column, value);
                            } else {
                                update->Set(column, value);
                            }
                        })) {
                        recipe.fields.emplace_back(column);
                        recipe.items.push_back(value);
                        // Set describes a single row, so the count is fixed at 1 and not raised
                        // with each call. Fields and items grow together and stay matched by
                        // position.
                        recipe.rows = 1;
                    }
                    break;
                }
                case 1: {
                    if (!insert) {
                        const auto condition = Operand<SqlCondition>();
                        if (!Refusal([&] {
                                if (update) {
                                    update->Where(condition);
                                } else {
                                    remove->Where(condition);
                                }
                            })) {
                            recipe.conditions.emplace_back(condition);
                        }
                        break;
                    }
                    ValueVector row;
                    // The row is as wide as the columns known so far, so most rows fit; with none
                    // known, one value is still tried. Rows are stored one after another: with 3
                    // columns and 2 accepted rows, items holds 6 values and the fourth begins the
                    // second row.
                    for (std::size_t i = 0; i < std::max<std::size_t>(recipe.fields.size(), 1);
                         ++i) {
                        row.push_back(AnyValue());
                    }
                    if (!Refusal([&] { insert->Values(ValueArray(row)); })) {
                        recipe.items.insert(recipe.items.end(), row.begin(), row.end());
                        ++recipe.rows;
                    }
                    break;
                }
                case 2: {
                    const auto source = Operand<SqlRelation>();
                    if (!Refusal([&] {
                            if (insert) {
                                insert->From(source);
                            } else if (update) {
                                update->From(source);
                            } else {
                                remove->From(source);
                            }
                        })) {
                        recipe.parts[1] = Value(source);
                    }
                    break;
                }
                case 3: {
                    const bool inserted = input_.ConsumeBool();
                    const Text column = Name();
                    Ref<SqlElement> item;
                    // Making the item and adding it share one Refusal, so the recipe gets its text
                    // only if both succeed. If just the second is refused, the item is dropped
                    // with no trace in the model.
                    if (!Refusal([&] {
                            item = inserted ? sql_->Inserted(column) : sql_->Deleted(column);
                            write->AddOutput(ValueVector{Value(item)});
                        })) {
                        recipe.outputs.push_back((inserted ? u"INSERTED." : u"DELETED.") + column);
                    }
                    break;
                }
                default:
                    // The table's alias, changed after the statement was made.
                    AliasRelation();
                    break;
            }
        }
        // The statement enters a slot here for the first time. Until then no operand could refer
        // to it, so the calls above cannot build a loop and need no test with Reaches. It is kept
        // even if no call was accepted: rendering an incomplete statement has an expected outcome
        // too.
        Keep(write, std::move(recipe));
    }

    // A MERGE of a table, its calls taken from the input as a write's are.
    void Merge(const Ref<SqlRelation>& table, Recipe recipe) {
        // Follows the same rule as Write: the recipe is changed only after a call was accepted.
        // The calls come in any order and may repeat, so a MERGE without a source, condition or
        // action is built as well.
        const Ref<SqlMerge> merge = sql_->Merge(table);
        const int calls = input_.ConsumeIntegralInRange(0, 7);
        for (int call = 0; call < calls; ++call) {
            switch (input_.ConsumeIntegralInRange(0, 6)) {
                case 0: {
                    const auto source = Operand<SqlRelation>();
                    if (!Refusal([&] { merge->Using(source); })) {
                        recipe.parts[1] = Value(source);
                    }
                    break;
                }
                case 1: {
                    const Text alias = Name();
                    const std::size_t width = input_.ConsumeIntegralInRange<std::size_t>(1, 2);
                    const std::size_t rows = input_.ConsumeIntegralInRange<std::size_t>(1, 2);
                    ValueVector names;
                    for (std::size_t i = 0; i < width; ++i) {
                        names.emplace_back(Name());
                    }
                    ValueVector given;
                    ValueVector cells;
                    // The same values are laid out twice: as one array for each row for the call,
                    // and flat in cells for the recipe. For 2 columns and 2 rows, given has two
                    // arrays of two and cells has four values. They are copied to cells before
                    // being moved into the row.
                    for (std::size_t row = 0; row < rows; ++row) {
                        ValueVector values;
                        for (std::size_t i = 0; i < width; ++i) {
                            values.push_back(AnyValue());
                        }
                        cells.insert(cells.end(), values.begin(), values.end());
                        given.emplace_back(ValueArray(std::move(values)));
                    }
                    if (!Refusal(
                            [&] { merge->UsingValues(alias, Value(ValueArray(names)), given); })) {
                        recipe.sourceAlias = alias;
                        for (const Value& column : names) {
                            recipe.sourceColumns.emplace_back(column.StringValue());
                        }
                        recipe.items = std::move(cells);
                        recipe.rows = rows;
                    }
                    break;
                }
                case 2: {
                    const auto condition = Operand<SqlCondition>();
                    if (!Refusal([&] { merge->On(condition); })) {
                        recipe.conditions.emplace_back(condition);
                    }
                    break;
                }
                case 3: {
                    const Ref<SqlField> column = table->Field(Name());
                    const Value value = AnyValue();
                    if (!Refusal([&] { merge->WhenMatchedUpdate(column, value); })) {
                        recipe.fields.emplace_back(column);
                        // For a MERGE, groupBy holds the values of the matched update, one for
                        // each entry in fields. Using a list that PartsOf walks keeps objects
                        // among these values visible to the size count.
                        recipe.groupBy.push_back(value);
                    }
                    break;
                }
                case 4:
                    if (!Refusal([&] { merge->WhenMatchedDelete(); })) {
                        recipe.matchedDelete = true;
                    }
                    break;
                case 5: {
                    const ValueVector columns{Value(table->Field(Name()))};
                    const ValueVector values{AnyValue()};
                    if (!Refusal([&] {
                            merge->WhenNotMatchedInsert(Value(ValueArray(columns)),
                                                        Value(ValueArray(values)));
                        })) {
                        // Replaces the lists instead of adding to them: a call describes the whole
                        // insert, one column and one value.
                        recipe.insertColumns = columns;
                        recipe.insertValues = values;
                    }
                    break;
                }
                default: {
                    const int which = input_.ConsumeIntegralInRange(0, 2);
                    const Text column = Name();
                    if (!Refusal([&] {
                            const Ref<SqlElement> item = which == 0   ? sql_->Inserted(column)
                                                         : which == 1 ? sql_->Deleted(column)
                                                                      : sql_->MergeAction();
                            merge->AddOutput(ValueVector{Value(item)});
                        })) {
                        recipe.outputs.push_back(which == 0   ? u"INSERTED." + column
                                                 : which == 1 ? u"DELETED." + column
                                                              : Text(u"$action"));
                    }
                    break;
                }
            }
        }
        Keep(merge, std::move(recipe));
    }

    // --- the query vocabulary -------------------------------------------------------------

    void Vocabulary() {
        // Number 10 has no case and reaches the default, which makes an intersection or an
        // exception. A new operation needs a number above 13 and a wider range, or it would take
        // over one in use.
        switch (input_.ConsumeIntegralInRange(0, 13)) {
            case 11:
                QueryValue();
                break;
            case 0:
            case 1:
                ClauseItems(input_.ConsumeBool());
                break;
            case 2:
                Clause();
                break;
            case 3: {
                const auto condition = Operand<SqlCondition>();
                Recipe recipe{Kind::Not};
                // Null is put in the recipe, though a null condition must be refused and the
                // recipe then goes unused. The check expects error 91 in that case and success in
                // every other, whatever the condition contains.
                recipe.parts = {condition ? Value(condition) : Value(nullptr)};
                Ref<SqlCondition> made;
                const auto refusal = Refusal([&] { made = sql_->Not(condition); });
                ExpectRefusal(
                    "Not refuses Nothing", refusal,
                    condition ? std::nullopt : std::optional(Outcome::Raised(91, std::nullopt)));
                if (made) {
                    Keep(made, std::move(recipe));
                }
                break;
            }
            case 4: {
                const auto relation = Operand<SqlRelation>();
                Recipe recipe{Kind::Exists};
                recipe.parts = {relation ? Value(relation) : Value(nullptr)};
                // Records whether the relation is a query or set operation by itself. A table, a
                // join or a client's relation of another kind is not, and the reference has to
                // write it differently inside EXISTS.
                recipe.flag = relation && (relation->GetKind() == kestrel::Kind::Query ||
                                           relation->GetKind() == kestrel::Kind::Union);
                Ref<SqlCondition> made;
                const auto refusal = Refusal([&] { made = sql_->Exists(relation); });
                ExpectRefusal(
                    "Exists refuses Nothing", refusal,
                    relation ? std::nullopt : std::optional(Outcome::Raised(91, std::nullopt)));
                if (made) {
                    Keep(made, std::move(recipe));
                }
                break;
            }
            case 5: {
                const auto left = Made(kFields);
                if (!left) {
                    break;
                }
                Recipe recipe{Kind::Between};
                recipe.flag = input_.ConsumeBool();
                const Value low = AnyValue();
                const Value high = AnyValue();
                recipe.parts = {Value(left), low, high};
                std::optional<Outcome> expected;
                // Low is examined before high and the first refusal stays. With Null as low and a
                // null reference as high, the message about Null is expected. Arrays pass, because
                // only objects and Null are looked at here; they can still fail when rendered.
                for (const Value* bound : {&low, &high}) {
                    if (!expected && bound->IsNull()) {
                        expected = Outcome::Raised(
                            5, Text(u"Unexpected Null value in ") +
                                   (recipe.flag ? u"NOT BETWEEN" : u"BETWEEN") + u" comparison.");
                    }
                    if (expected || !bound->IsObject()) {
                        continue;
                    }
                    Object* object = bound->ObjectPointer();
                    if (object == nullptr) {
                        expected =
                            Outcome::Raised(5, u"Unexpected condition argument of type 'Nothing'");
                    } else if (Answers(object, Interface::Relation)) {
                        expected = Outcome::Raised(
                            5, u"Between takes values, fields and expressions, not relations");
                    } else if (!Answers(object, Interface::Element)) {
                        expected = Outcome::Raised(TypeMismatchError::kNumber, std::nullopt);
                    }
                }
                const auto field = As<SqlField>(left);
                Ref<SqlCondition> made;
                const auto refusal = Refusal([&] {
                    made = recipe.flag ? field->NotBetween(low, high) : field->Between(low, high);
                });
                ExpectRefusal("Between refuses what no bound can be", refusal, expected);
                if (made) {
                    Keep(made, std::move(recipe));
                }
                break;
            }
            case 6: {
                if (const auto left = Made(kFields)) {
                    Recipe recipe{Kind::Ordering};
                    recipe.flag = input_.ConsumeBool();
                    recipe.parts = {Value(left)};
                    const auto field = As<SqlField>(left);
                    Keep(recipe.flag ? field->Desc() : field->Asc(), std::move(recipe));
                }
                break;
            }
            case 7:
            case 8: {
                const auto source = RelationSource();
                if (!source) {
                    break;
                }
                const auto right = Operand<SqlRelation>();
                const int style = input_.ConsumeIntegralInRange(1, 3);
                // Styles 1 and 2 give a builder that FinishJoin completes with a condition. Style
                // 3, the cross join, has no condition and is a relation at once, with two parts
                // instead of three. Right and full joins take a null relation without complaint;
                // the cross join must refuse it.
                Recipe recipe{style == 3 ? Kind::Join : Kind::JoinBuilder};
                recipe.joinStyle = style;
                recipe.parts = {Value(source.relation), right ? Value(right) : Value(nullptr)};
                const auto& self = source.operations;
                if (style == 3) {
                    Ref<SqlRelation> made;
                    const auto refusal = Refusal([&] { made = self->CrossJoin(right); });
                    ExpectRefusal(
                        "CrossJoin refuses Nothing", refusal,
                        right ? std::nullopt : std::optional(Outcome::Raised(91, std::nullopt)));
                    if (made) {
                        Keep(made, std::move(recipe));
                    }
                } else {
                    Keep(style == 1 ? self->RightJoin(right) : self->FullJoin(right),
                         std::move(recipe));
                }
                break;
            }
            case 9:
                CompareWithArray();
                break;
            case 12:
                Write();
                break;
            case 13:
                Analytics();
                break;
            default: {
                if (const auto source = RelationSource()) {
                    const auto other = Operand<SqlRelation>();
                    Recipe recipe{Kind::Union};
                    // 1 is INTERSECT and 2 is EXCEPT. A recipe of this kind made by Unite leaves
                    // setOp alone and uses flag.
                    recipe.setOp = input_.ConsumeIntegralInRange(1, 2);
                    recipe.parts = {Value(source.relation), other ? Value(other) : Value(nullptr)};
                    const auto& self = source.operations;
                    Keep(recipe.setOp == 1 ? self->Intersect(other) : self->Except(other),
                         std::move(recipe));
                }
            }
        }
    }

    // The query a clause goes into, as the library picks it: the query itself, or a new one
    // over any other relation (whose recipe is made here, not yet kept).
    struct Target {
        Ref<Object> query;  // null: a new query
        Recipe fresh;
    };
    // Clauses change a query in place but wrap any other relation in a new SELECT *. Callers copy
    // the recipe to work on, so a refused call leaves the recorded one as it was.
    Target ClauseTarget(const Source& source) {
        if (RecipeOf(source.relation).kind == Kind::Query) {
            return {source.relation, Recipe{}};
        }
        Recipe recipe{Kind::Query};
        recipe.parts = {Value(source.relation)};
        recipe.fields = {Value(u"*")};
        return {nullptr, std::move(recipe)};
    }

    // Stores the result of a clause: the same query changed, or a new one.
    void Changed(const Target& target, Recipe recipe, const Ref<SqlRelation>& made) {
        // For an existing query the library must hand back the same object; its recipe is then
        // replaced, and trees already holding the query are described by the new one. A new query
        // gets its recipe and a slot here.
        if (target.query) {
            if (made != target.query) {
                Fail("a clause on a query changes that query", u"the same query",
                     u"another object");
            }
            RecipeOf(target.query) = std::move(recipe);
            return;
        }
        Keep(made, std::move(recipe));
    }

    // Queries and words as values. The words (SQL.Star, a date part) go only into the function
    // calls they stand in, which are kept: a word anywhere else is refused at the call.
    void QueryValue() {
        switch (input_.ConsumeIntegralInRange(0, 4)) {
            case 0: {
                const bool star = input_.ConsumeBool();
                static const std::array<Text, 4> kParts = {u"day", u"MM", u"iso_week", u"ns"};
                const Text part = kParts[input_.ConsumeIntegralInRange<std::size_t>(0, 3)];
                ValueVector arguments;
                Ref<SqlField> call;
                // The word and its call are made in one go, since a word has no use outside.
                // Remember gives the word a recipe, so the call's expected text can be derived.
                // The array passed on is built from a copy, because arguments is moved into the
                // recipe afterwards.
                const auto refusal = Refusal([&] {
                    arguments.push_back(Value(star ? sql_->Star() : sql_->DatePart(part)));
                    Remember(arguments.back().ObjectOrNull(),
                             Recipe{Kind::Word, star ? Text(u"*") : part});
                    if (!star) {
                        arguments.push_back(AnyValue());
                        arguments.push_back(AnyValue());
                    }
                    call = sql_->Func(star ? u"COUNT" : u"DATEADD",
                                      Value(ValueArray(ValueVector(arguments), u"Variant")));
                });
                ExpectRefusal("Star and a date part stand in a call", refusal, std::nullopt);
                if (call) {
                    Recipe recipe{Kind::Function, star ? Text(u"COUNT") : Text(u"DATEADD")};
                    recipe.parts = {Value(ValueArray(std::move(arguments), u"Variant"))};
                    Keep(call, std::move(recipe));
                }
                break;
            }
            case 1: {
                const auto relation = Operand<SqlRelation>();
                Ref<SqlField> made;
                const auto refusal = Refusal([&] { made = sql_->Subquery(relation); });
                // Only the refusal of null is predicted. Other relations may be refused for
                // reasons not modelled here; then nothing is kept and nothing is reported.
                if (!relation) {
                    ExpectRefusal("Subquery refuses Nothing", refusal,
                                  Outcome::Raised(91, std::nullopt));
                }
                if (made) {
                    Recipe recipe{Kind::Subquery};
                    recipe.parts = {Value(relation)};
                    Keep(made, std::move(recipe));
                }
                break;
            }
            case 2: {
                const auto left = Made(kFields);
                const auto relation = Operand<SqlRelation>();
                if (!left || !relation) {
                    break;
                }
                Recipe recipe{Kind::In};
                recipe.flag = input_.ConsumeBool();
                // The query is the single entry of items, with array set as for InArray. The
                // result of Refusal is ignored, so a refusal just means there is no condition to
                // keep.
                recipe.array = true;
                recipe.parts = {Value(left)};
                recipe.items = {Value(relation)};
                const auto field = As<SqlField>(left);
                Ref<SqlCondition> made;
                Refusal([&] {
                    made = recipe.flag ? field->NotInQuery(relation) : field->InQuery(relation);
                });
                if (made) {
                    Keep(made, std::move(recipe));
                }
                break;
            }
            case 3: {
                const ValueArray items = Arguments();
                Ref<SqlRelation> made;
                Refusal([&] { made = sql_->Select(items); });
                if (made) {
                    Recipe recipe{Kind::Query};
                    // A SELECT without FROM still has one part, an Empty value, so that code
                    // reading parts[0] finds something there. fromless is what tells it apart, and
                    // ClauseItems uses it to predict that GROUP BY is refused.
                    recipe.fromless = true;
                    recipe.parts = {Value()};
                    recipe.fields = Utils::ArgumentsOf(ValueArray(items));
                    Keep(made, std::move(recipe));
                }
                break;
            }
            default: {
                // Each text with the pieces around its markers, ?? a question mark.
                struct RawText {
                    Text text;
                    std::vector<Text> pieces;
                };
                static const std::array<RawText, 4> kTexts = {{
                    {u"(? + ?)", {u"(", u" + ", u")"}},
                    {u"COALESCE(?, ?)", {u"COALESCE(", u", ", u")"}},
                    {u"?", {u"", u""}},
                    {u"SYSDATETIME() + '?"
                     u"?'",
                     {u"SYSDATETIME() + '?'"}},
                }};
                const RawText& raw = kTexts[input_.ConsumeIntegralInRange<std::size_t>(0, 3)];
                ValueVector values;
                const int count = input_.ConsumeIntegralInRange(0, 2);
                for (int i = 0; i < count; ++i) {
                    values.push_back(AnyValue());
                }
                Ref<SqlField> made;
                const auto refusal = Refusal([&] {
                    made = sql_->Raw(raw.text, Value(ValueArray(ValueVector(values), u"Variant")));
                });
                const std::size_t markers = raw.pieces.size() - 1;
                // With "(? + ?)" and one value the message reads "Raw's text has 2 markers (?) for
                // 1 values". When the numbers agree, nothing is checked here, since a value itself
                // may still be refused.
                if (markers != values.size()) {
                    ExpectRefusal(
                        "Raw takes a value for each marker", refusal,
                        Outcome::Raised(
                            5, u"Raw's text has " + DecimalDigits(static_cast<long long>(markers)) +
                                   u" markers (?) for " +
                                   DecimalDigits(static_cast<long long>(values.size())) +
                                   u" values: give one value for each ?, "
                                   u"and write ?? for a question mark"));
                }
                if (made) {
                    Recipe recipe{Kind::Raw};
                    // parts gets the values and items the pieces of text around them, so the
                    // expected text is piece, value, piece and so on, ending in a piece. The call
                    // was given a copy, so the values can be moved now.
                    recipe.parts = std::move(values);
                    for (const Text& piece : raw.pieces) {
                        recipe.items.push_back(Value(piece));
                    }
                    Keep(made, std::move(recipe));
                }
            }
        }
    }

    // OrderBy or GroupBy with items of every kind: mostly fields and orderings.
    void ClauseItems(bool orderBy) {
        const auto source = RelationSource();
        if (!source) {
            return;
        }
        ValueVector items;
        const int count = input_.ConsumeIntegralInRange(0, 3);
        for (int i = 0; i < count; ++i) {
            Ref<Object> item;
            switch (input_.ConsumeIntegralInRange(0, 3)) {
                case 0:
                case 1:
                    item = Made(kFields);
                    break;
                case 2:
                    item = Made(kOrderings);
                    break;
                default:
                    break;
            }
            // Where no field or ordering is found, and for the fourth draw, any value goes in.
            // Without these the refusals below would hardly be reached.
            items.push_back(item ? Value(item) : AnyValue());
        }
        Target target = ClauseTarget(source);
        if (target.query) {
            // Needed only if the clause goes into an existing query. A new one cannot be reached
            // by items that existed before it.
            for (const Value& item : items) {
                if (Reaches(item, target.query.get())) {
                    return;  // the cycle that nothing could release
                }
            }
        }
        Recipe recipe = target.query ? RecipeOf(target.query) : target.fresh;
        std::optional<Outcome> expected;
        // Predictions in order: no items, then grouping a query without FROM, then the first item
        // of a wrong kind. Once set, expected is not replaced, so a list with two bad items
        // expects one error.
        if (items.empty()) {
            expected = Outcome::Raised(5, orderBy ? u"OrderBy needs at least one field or ordering"
                                                  : u"GroupBy needs at least one field");
        }
        if (!expected && !orderBy && target.query && recipe.fromless) {
            expected = Outcome::Raised(
                5,
                u"GroupBy needs a FROM: a SELECT without FROM (SQL.Select) has no rows to group");
        }
        for (const Value& item : items) {
            Object* object = item.ObjectPointer();
            const auto found = object ? recipes_.find(object) : recipes_.end();
            const bool ordering = found != recipes_.end() && found->second.kind == Kind::Ordering;
            // Fields are recognised by interface, so a client's would do, but an ordering by its
            // recipe, and just for OrderBy. A null reference or a plain value fails on the null
            // pointer.
            const bool allowed =
                object != nullptr && (Answers(object, Interface::Field) || (orderBy && ordering));
            if (!expected && !allowed) {
                expected = Outcome::Raised(
                    5, orderBy ? u"OrderBy takes fields, function calls and their Asc or Desc"
                               : u"GroupBy takes fields and function calls");
            }
        }
        const ValueArray arguments(ValueVector(items), u"Variant");
        Ref<SqlRelation> made;
        const auto refusal = Refusal([&] {
            made = orderBy ? source.operations->OrderBy(arguments)
                           : source.operations->GroupBy(arguments);
        });
        ExpectRefusal("OrderBy and GroupBy take fields (and orderings) only", refusal, expected);
        if (!made) {
            return;
        }
        auto& list = orderBy ? recipe.orderBy : recipe.groupBy;
        // Calls add up: a second OrderBy extends the list and does not replace it. Passing
        // arguments built from a copy of items leaves the originals for this step.
        list.insert(list.end(), items.begin(), items.end());
        Changed(target, std::move(recipe), made);
    }

    // Having, Distinct, Top and Offset, each with its rules.
    void Clause() {
        const auto source = RelationSource();
        if (!source) {
            return;
        }
        Target target = ClauseTarget(source);
        // A copy to edit: the branches below change it freely, and it reaches the map only through
        // Changed, after the call succeeded.
        Recipe recipe = target.query ? RecipeOf(target.query) : target.fresh;
        // Aims at the edges of what a row count may be: ordinary small numbers, 16-bit numbers
        // that are often negative or zero, a double that is whole (2.0) or not (2.5), and anything
        // at all.
        const auto count = [this]() -> Value {
            switch (input_.ConsumeIntegralInRange(0, 3)) {
                case 0:
                    return Value::Long(input_.ConsumeIntegralInRange(0, 100));
                case 1:
                    return Value::Integer(input_.ConsumeIntegral<std::int16_t>());
                case 2:
                    return Value::Double(input_.ConsumeBool() ? 2.0 : 2.5);
                default:
                    return AnyValue();
            }
        };
        // What the library makes of a count, or the refusal it raises.
        // FETCH takes at least one row.
        const auto rows = [](const Value& value, const Text& clause) -> std::optional<Value> {
            double number = 0;
            bool whole = false;
            switch (value.Kind()) {
                case ValueKind::Byte:
                case ValueKind::Integer:
                case ValueKind::Long:
                    number = static_cast<double>(value.IntegerValue());
                    whole = true;
                    break;
                case ValueKind::Currency:
                    // Currency is counted in ten-thousandths. 30000 is 3 and whole; 25000 is 2.5,
                    // and 25000 % 10000 = 5000 shows that it is not.
                    number = static_cast<double>(value.IntegerValue()) / 10000;
                    whole = value.IntegerValue() % 10000 == 0;
                    break;
                case ValueKind::Decimal: {
                    // Whole and small: nothing past the low word after the scale's digits.
                    const DecimalNumber& decimal = value.DecimalValue();
                    // Drops one digit for each place of the scale and requires it to be zero. 300
                    // with scale 2 drops 0 and 0 and leaves 3; 250 with scale 2 drops 0, then 5,
                    // so 2.50 is not whole. Integers keep this exact, where division in floating
                    // point could round a fraction away.
                    unsigned __int128 magnitude =
                        (static_cast<unsigned __int128>(decimal.high) << 64) | decimal.low;
                    whole = true;
                    for (int digit = 0; digit < decimal.scale; ++digit) {
                        whole = whole && magnitude % 10 == 0;
                        magnitude /= 10;
                    }
                    // Anything above 2 to the 32nd is held there. That is already beyond the
                    // largest count allowed, so the range test refuses it, and converting a
                    // 128-bit number to double cannot bring it back into range.
                    const double size =
                        magnitude > 4294967296U ? 4294967296.0 : static_cast<double>(magnitude);
                    // A negative zero counts as plain zero and is accepted where zero is.
                    number = decimal.negative && magnitude != 0 ? -size : size;
                    break;
                }
                case ValueKind::Single:
                case ValueKind::Double:
                    number = value.FloatingValue();
                    // Infinity equals its own floor, so it needs the test for being finite; NaN
                    // fails either way.
                    whole = std::isfinite(number) && std::floor(number) == number;
                    break;
                default:
                    break;
            }
            // Kinds not listed above still have whole unset and are refused here. After this test
            // the number is whole and between 0 and 2147483647, so the conversion to 32 bits is
            // exact. Returning a Long means the recipe holds one form, whether 2 came as a double
            // or a decimal.
            if (!whole || number < (clause == u"Fetch" ? 1 : 0) || number > 2147483647.0) {
                return std::nullopt;
            }
            return Value::Long(static_cast<std::int32_t>(number));
        };
        const auto refusedCount = [](const Text& clause) {
            return Outcome::Raised(5, clause + u" takes a whole number of rows from " +
                                          (clause == u"Fetch" ? u"1" : u"0") + u" to 2147483647");
        };
        std::optional<Outcome> expected;
        Ref<SqlRelation> made;
        std::optional<Outcome> refusal;
        const bool isQuery = static_cast<bool>(target.query);
        switch (input_.ConsumeIntegralInRange(0, 3)) {
            case 0: {
                const auto condition = Operand<SqlCondition>();
                const Value conditionValue = condition ? Value(condition) : Value(nullptr);
                // Checked before the prediction and the call, as in Filter, because a query that
                // has taken the condition cannot be freed from the loop.
                if (target.query && Reaches(conditionValue, target.query.get())) {
                    return;  // the cycle that nothing could release
                }
                if (!condition) {
                    // A missing condition is reported before a missing GROUP BY. A new query has
                    // no grouping, so for a relation that is no query HAVING is expected to be
                    // refused.
                    expected = Outcome::Raised(91, std::nullopt);
                } else if (!isQuery || recipe.groupBy.empty()) {
                    expected = Outcome::Raised(5, u"Having needs a GROUP BY: call GroupBy first");
                }
                refusal = Refusal([&] { made = source.operations->Having(condition); });
                ExpectRefusal("Having's rules", refusal, expected);
                if (made) {
                    recipe.having.push_back(conditionValue);
                }
                break;
            }
            case 1:
                // Has no rule to break: it is called directly, and asking twice leaves the recipe
                // the same. For a relation that is no query it makes one.
                made = source.operations->Distinct();
                recipe.distinct = true;
                break;
            case 2: {
                const Value given = count();
                const auto top = rows(given, u"Top");
                // The value is judged before the state of the query: a bad count on a query that
                // already has an OFFSET must give the message about the count. Conflict with
                // Offset comes before a repeated Top.
                if (!top) {
                    expected = refusedCount(u"Top");
                } else if (!recipe.skip.IsEmpty()) {
                    expected = Outcome::Raised(
                        5, u"Top cannot be used with Offset: SQL Server refuses TOP with OFFSET");
                } else if (!recipe.top.IsEmpty()) {
                    expected = Outcome::Raised(5, u"Top is already set on this query");
                }
                refusal = Refusal([&] { made = source.operations->Top(given); });
                ExpectRefusal("Top's rules", refusal, expected);
                if (made) {
                    recipe.top = *top;
                }
                break;
            }
            default: {
                const Value skip = count();
                const Value fetch = input_.ConsumeBool() ? Value() : count();
                const auto skipped = rows(skip, u"Offset");
                // An Empty fetch means none was given, and is a success with an Empty result, not
                // a failure. The second way to Empty, a count that happens to draw it, is treated
                // alike.
                const auto fetched =
                    fetch.IsEmpty() ? std::optional<Value>(Value()) : rows(fetch, u"Fetch");
                if (!isQuery) {
                    // A relation that is no query has no ORDER BY: refused before its counts.
                    expected = Outcome::Raised(5, u"Offset needs an ORDER BY: call OrderBy first");
                } else if (!skipped) {
                    expected = refusedCount(u"Offset");
                } else if (!fetched) {
                    // The offset is judged before the fetch, so with two bad counts the error
                    // names Offset. The rules on ORDER BY, Top and a repeated Offset follow only
                    // if both counts are good.
                    expected = refusedCount(u"Fetch");
                } else if (!isQuery || recipe.orderBy.empty()) {
                    expected = Outcome::Raised(5, u"Offset needs an ORDER BY: call OrderBy first");
                } else if (!recipe.top.IsEmpty()) {
                    expected = Outcome::Raised(
                        5, u"Offset cannot be used with Top: SQL Server refuses TOP with OFFSET");
                } else if (!recipe.skip.IsEmpty()) {
                    expected = Outcome::Raised(5, u"Offset is already set on this query");
                }
                refusal = Refusal([&] { made = source.operations->Offset(skip, fetch); });
                ExpectRefusal("Offset's rules", refusal, expected);
                if (made) {
                    // Both are present here: had either been missing, a refusal would have been
                    // expected, and the check above would have failed for a call that succeeded.
                    recipe.skip = *skipped;
                    recipe.fetch = *fetched;
                }
            }
        }
        if (made) {
            Changed(target, std::move(recipe), made);
        }
    }

    // The analytic vocabulary: TOP's PERCENT and WITH TIES on a query with a TOP, in place, and
    // CROSS and OUTER APPLY of a query or set operation with its alias.
    void Analytics() {
        const auto source = RelationSource();
        if (!source) {
            return;
        }
        // 0 and 1 are PERCENT and WITH TIES, 2 and 3 the two APPLY forms, 4 and 5 both a window
        // function, 6 a common table expression. A source relation is required for all of them,
        // though the window function does not use it.
        const int word = input_.ConsumeIntegralInRange(0, 6);
        if (word == 6) {
            CommonTableExpression(source.relation);
            return;
        }
        if (word >= 4) {
            WindowFunction();
            return;
        }
        std::optional<Outcome> expected;
        Ref<SqlRelation> made;
        if (word <= 1) {
            const bool percent = word == 0;
            Recipe recipe = RecipeOf(source.relation);
            // Tests the kind before looking at top, so a table is refused with the same message as
            // a query without TOP. The limit of 100 is checked for PERCENT alone; top is a Long by
            // now, since Clause stored it in that form, so its integer value can be read.
            if (recipe.kind != Kind::Query || recipe.top.IsEmpty()) {
                expected = Outcome::Raised(5, percent ? u"Percent needs a TOP: call Top first"
                                                      : u"WithTies needs a TOP: call Top first");
            } else if (percent && recipe.top.IntegerValue() > 100) {
                expected =
                    Outcome::Raised(5, u"Top with Percent takes a whole number from 0 to 100");
            }
            const auto refusal = Refusal([&] {
                made = percent ? source.operations->Percent() : source.operations->WithTies();
            });
            ExpectRefusal("Percent's and WithTies' rules", refusal, expected);
            if (made) {
                (percent ? recipe.percent : recipe.withTies) = true;
                Changed({source.relation, Recipe{}}, std::move(recipe), made);
            }
            return;
        }
        const bool cross = word == 2;
        const auto right = Operand<SqlRelation>();
        // The null test has to come first, as the next one calls the relation's methods. The alias
        // is read from the object itself, so a query aliased by an earlier step qualifies and one
        // with an empty alias does not.
        if (!right) {
            expected = Outcome::Raised(91, std::nullopt);
        } else if ((right->GetKind() != kestrel::Kind::Query &&
                    right->GetKind() != kestrel::Kind::Union) ||
                   right->Alias().empty()) {
            expected = Outcome::Raised(
                5, Text(cross ? u"CrossApply" : u"OuterApply") +
                       u" takes a query with its alias (q.As(\"name\")): SQL Server applies a "
                       u"derived table to each row");
        }
        const auto refusal = Refusal([&] {
            made =
                cross ? source.operations->CrossApply(right) : source.operations->OuterApply(right);
        });
        ExpectRefusal("CrossApply's and OuterApply's rules", refusal, expected);
        if (made) {
            Recipe recipe{Kind::Join};
            // Continues the numbering of Vocabulary's joins: 4 is CROSS APPLY and 5 OUTER APPLY.
            // Like a cross join it has two parts and no condition.
            recipe.joinStyle = cross ? 4 : 5;
            recipe.parts = {Value(source.relation), Value(right)};
            Keep(made, std::move(recipe));
        }
    }

    // A window function over columns, with a frame now and then, each rule of SQL Server against
    // the target's own model of it; rendered and compiled at once, and refused in WHERE. It is
    // kept in no slot: no other operation meets one, as none models where it may stand.
    void WindowFunction() {
        using Edge = SqlFrameBound::Edge;
        struct Named {
            const char16_t* name;
            int windowed;  // 0 none, 1 an aggregate, 2 ranking (ORDER BY, no frame), 3 valued
        };
        static constexpr std::array<Named, 6> kNames = {{{u"SUM", 1},
                                                         {u"COUNT", 1},
                                                         {u"ROW_NUMBER", 2},
                                                         {u"RANK", 2},
                                                         {u"FIRST_VALUE", 3},
                                                         {u"ABS", 0}}};
        const Named& named =
            kNames[input_.ConsumeIntegralInRange<std::size_t>(0, kNames.size() - 1)];
        // Narrower than Made(kFields): a function call or CASE found there is turned away, and the
        // result is null. Callers treat null as "leave this clause out", so arguments, partitions
        // and orderings are often missing.
        const auto column = [this]() -> Ref<Object> {
            const auto field = Made(kFields);
            return field && RecipeOf(field).kind == Kind::Field ? field : nullptr;
        };
        // Ranking functions are called without arguments. For the others a missing column gives an
        // empty argument list as well, so SUM without an argument occurs too.
        const Ref<Object> argument = named.windowed == 2 ? nullptr : column();
        const Ref<SqlField> call =
            sql_->Func(named.name, argument ? Value(argument) : Value(ValueArray{}));
        Recipe recipe{Kind::WindowFunction};
        // Parts are the call, then the partition if there is one, then the order. windowPartition
        // says how many of the parts after the first belong to PARTITION BY; without it a lone
        // second part could be either.
        recipe.parts = {Value(call)};
        Ref<SqlWindow> window = sql_->Window();
        if (const auto partition = input_.ConsumeBool() ? column() : nullptr) {
            window = window->PartitionBy({Value(partition)});
            recipe.parts.push_back(Value(partition));
            recipe.windowPartition = 1;
        }
        const auto order = input_.ConsumeBool() ? column() : nullptr;
        if (order) {
            window = window->OrderBy({Value(order)});
            recipe.parts.push_back(Value(order));
        }
        std::optional<Outcome> expected;
        if (input_.ConsumeBool()) {
            const bool rows = input_.ConsumeBool();
            const auto bound = [this]() -> Ref<SqlFrameBound> {
                const auto edge = static_cast<Edge>(input_.ConsumeIntegralInRange(0, 4));
                // Drawn for every edge, even those without a count, so the same number of draws is
                // made whichever edge is chosen.
                const int count = input_.ConsumeIntegralInRange(0, 3);
                switch (edge) {
                    case Edge::UnboundedPreceding:
                        return sql_->UnboundedPreceding();
                    case Edge::Preceding:
                        return sql_->Preceding(count);
                    case Edge::CurrentRow:
                        return sql_->CurrentRow();
                    case Edge::Following:
                        return sql_->Following(count);
                    case Edge::UnboundedFollowing:
                        break;
                }
                return sql_->UnboundedFollowing();
            };
            const Ref<SqlFrameBound> start = bound();
            const Ref<SqlFrameBound> end = input_.ConsumeBool() ? bound() : nullptr;
            // The model: where each bound falls, the current row at 0.
            const auto at = [](const SqlFrameBound& b) -> long long {
                switch (b.GetEdge()) {
                    case Edge::UnboundedPreceding:
                        return -(1LL << 40);
                    case Edge::Preceding:
                        return -b.Rows();
                    case Edge::CurrentRow:
                        return 0;
                    case Edge::Following:
                        return b.Rows();
                    case Edge::UnboundedFollowing:
                        break;
                }
                return 1LL << 40;
            };
            const auto counted = [](const SqlFrameBound* b) {
                return b != nullptr &&
                       (b->GetEdge() == Edge::Preceding || b->GetEdge() == Edge::Following);
            };
            const Text word = rows ? u"Rows" : u"Range";
            // RANGE takes no counted bounds; this is tested first, so it wins over every rule
            // about order. Only two of the refusals have their text compared, the rest just the
            // number.
            if (!rows && (counted(start.get()) || counted(end.get()))) {
                expected = Outcome::Raised(5, std::nullopt);
            } else if (start->GetEdge() == Edge::UnboundedFollowing) {
                expected = Outcome::Raised(5, word +
                                                  u" cannot start at UNBOUNDED FOLLOWING: a "
                                                  u"window frame starts no later than its "
                                                  u"partition's last row");
            } else if (!end && at(*start) > 0) {
                expected = Outcome::Raised(5, std::nullopt);
            } else if (end && end->GetEdge() == Edge::UnboundedPreceding) {
                expected = Outcome::Raised(5, std::nullopt);
            } else if (end && at(*end) < at(*start)) {
                expected = Outcome::Raised(5, word +
                                                  u" ends before it starts: SQL Server refuses "
                                                  u"a window frame whose end comes before its "
                                                  u"start");
            }
            Ref<SqlWindow> framed;
            ExpectRefusal("a frame's rules", Refusal([&] {
                              framed = rows ? window->Rows(start, end) : window->Range(start, end);
                          }),
                          expected);
            // A refused frame ends the operation. Past this point the frame went through as
            // predicted, so expected is empty again and can be used for Over.
            if (!framed) {
                return;
            }
            window = framed;
            // The frame's text is stored in name, which is otherwise unused for this kind. The
            // rules for Over below read an empty name as "no frame".
            recipe.name = (rows ? Text(u"ROWS ") : Text(u"RANGE ")) +
                          (end ? u"BETWEEN " + start->Sql() + u" AND " + end->Sql() : start->Sql());
        }
        // A function with no windowed form is refused whatever the window holds. Then a ranking or
        // valued function needs an order, a ranking function takes no frame, and an aggregate may
        // go without an order only if it has no frame.
        if (named.windowed == 0) {
            expected = Outcome::Raised(5, std::nullopt);
        } else if (named.windowed != 1 && !order) {
            expected = Outcome::Raised(5, Text(named.name) +
                                              u" needs an ORDER BY in its window: call OrderBy on "
                                              u"the window (SQL Server refuses it without one)");
        } else if (named.windowed == 2 && !recipe.name.empty()) {
            expected = Outcome::Raised(5, std::nullopt);
        } else if (!recipe.name.empty() && !order) {
            expected = Outcome::Raised(5, std::nullopt);
        }
        Ref<SqlField> made;
        ExpectRefusal("Over's rules", Refusal([&] { made = call->Over(window); }), expected);
        if (!made) {
            return;
        }
        // A copy is stored because recipe is still needed to work out the expected text. The
        // result is remembered but put in no slot, so it can be found by address and not be drawn
        // as an operand.
        Remember(made, recipe);
        const Outcome first = Rendered(made);
        CheckCompiled(made, first);
        if (const Outcome want = Expected(recipe); !Matches(first, want)) {
            Fail("a window function renders as its parts say", Describe(want), Describe(first));
        }
        // Comparing the function and passing that to WHERE both happen inside Refusal, so the
        // check does not say which of the two calls has to object.
        ExpectRefusal("a window function stands in no WHERE",
                      Refusal([&] { sql_->Table(u"T")->Where(made->Eq(1)); }),
                      Outcome::Raised(5,
                                      u"A window function (Over) stands only in a select list "
                                      u"or an ORDER BY: SQL Server refuses it in WHERE"));
    }

    // A common table expression over a relation, used by a statement: its WITH clause at the
    // top, its definition the relation written as a query, rendered and compiled at once. Like a
    // window function it is kept in no slot (no other operation models where it stands).
    void CommonTableExpression(const Ref<Object>& body) {
        const auto relation = As<SqlRelation>(body);
        Ref<SqlRelation> cte;
        // A client's relation, which is foreign to the library, must be refused; everything else
        // must be accepted. When refused, cte is null and there is nothing more to check.
        ExpectRefusal(
            "With takes a relation of the library",
            Refusal([&] { cte = sql_->With(u"cte_w", Value(relation)); }),
            relation->IsForeign() ? std::optional(Outcome::Raised(5, std::nullopt)) : std::nullopt);
        if (!cte) {
            return;
        }
        const Ref<SqlRelation> statement = cte->Select({u"*"});
        // The two get recipes without parts. They are held until the input ends, so their
        // addresses cannot be taken over by another object, and the size count sees leaves.
        Remember(cte, Recipe{Kind::Client});
        Remember(statement, Recipe{Kind::Client});
        const Outcome first = Rendered(statement);
        CheckCompiled(statement, first);
        const Kind kind = RecipeOf(body).kind;
        if (kind != Kind::Table && kind != Kind::Join) {
            return;  // a query's or union's columns and clauses have rules of their own here
        }
        const Outcome definition = RenderedAt(As<SqlElement>(body), Place::Subquery);
        // A table of the expression's own name is refused (SQL Server would read it as the
        // expression): not modelled.
        Text folded = definition.text;
        // Lowers A to Z only, which is enough because the name searched for is plain ASCII. It
        // makes the search find the name in any mix of case.
        for (char16_t& c : folded) {
            c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
        }
        // If the definition fails, the statement must fail, with whichever error. If its text is
        // known and does not contain the name, the statement is that text between fixed words. In
        // the remaining cases the outcome is left open.
        const Outcome expected =
            definition.IsError() ? Outcome::SomeError()
            : definition.IsText() && folded.find(u"cte_w") == Text::npos
                ? Outcome::Of(u"WITH cte_w AS (" + definition.text + u") SELECT * FROM cte_w")
                : Outcome::Unknown();
        if (!Matches(first, expected)) {
            Fail("a common table expression's statement writes its definition first",
                 Describe(expected), Describe(first));
        }
    }

    // One operation repeated: long AND and OR chains, nested derived tables, joins and unions,
    // and function calls within calls.
    void BuildChain() {
        // Mostly short, so that an input runs in a blink; now and then long.
        const int length = input_.ConsumeIntegralInRange(0, 15) == 15
                               ? input_.ConsumeIntegralInRange(1, kLongestChain)
                               : input_.ConsumeIntegralInRange(1, 64);
        // 0 and 1 chain conditions, 2 to 4 relations and 5 fields; the base is drawn from the
        // matching list. A condition is required for all of them, although kinds 2, 4 and 5 do not
        // use it.
        const int kind = input_.ConsumeIntegralInRange(0, 5);
        const auto base =
            kind <= 1 ? Made(kConditions) : (kind <= 4 ? Made(kRelations) : Made(kFields));
        const auto condition = Made(kConditions);
        if (!base || !condition) {
            return;
        }
        auto top = base;
        for (int i = 0; i < length; ++i) {
            // Starts with the kind for the two logical chains; the other branches overwrite it.
            // Each link's recipe names the link before it, so the model is as deep as the
            // library's tree.
            Recipe recipe{kind == 1 ? Kind::Or : Kind::And};
            Ref<Object> made;
            switch (kind) {
                case 0:
                    made = As<SqlCondition>(top)->And(As<SqlCondition>(condition));
                    recipe.parts = {Value(top), Value(condition)};
                    break;
                case 1:
                    made = As<SqlCondition>(top)->Or(As<SqlCondition>(condition));
                    recipe.parts = {Value(top), Value(condition)};
                    break;
                case 2:
                    // As returns the relation it was called on, so the alias belongs in the same
                    // recipe as the query and no second object is made. The result is one derived
                    // table inside another, each called q.
                    made = As<SqlRelation>(top)->Select({u"*"})->As(u"q");
                    recipe.kind = Kind::Query;
                    recipe.parts = {Value(top)};
                    recipe.fields = {Value(u"*")};
                    recipe.alias = u"q";
                    break;
                case 3:
                    // Joins the base again at each link, with the same condition. The left side
                    // gets deeper while the right stays small, so the size grows by the base, the
                    // condition and 1 for each link.
                    made = As<SqlRelation>(top)
                               ->Join(As<SqlRelation>(base), LeftJoin)
                               ->On(As<SqlCondition>(condition));
                    recipe.kind = Kind::Join;
                    recipe.joinType = LeftJoin;
                    recipe.parts = {Value(top), Value(base), Value(condition)};
                    break;
                case 4:
                    made = As<SqlRelation>(top)->UnionAll(As<SqlRelation>(base));
                    recipe.kind = Kind::Union;
                    recipe.flag = true;
                    recipe.parts = {Value(top), Value(base)};
                    break;
                default:
                    // The argument array is built twice, once for the library and once for the
                    // recipe. Both hold the same object, which is what the walk over the recipes
                    // follows.
                    made = sql_->Func(u"F", ValueArray{Value(top)});
                    recipe.kind = Kind::Function;
                    recipe.name = u"F";
                    recipe.parts = {Value(ValueArray{Value(top)})};
            }
            // Every link needs a recipe, as the expected text is derived link by link. made is
            // remembered before it is moved to top; only the last link enters a slot, the rest
            // live through held_ and the links above them.
            Remember(made, std::move(recipe));
            top = std::move(made);
        }
        slots_[SlotIndex()] = Value(top);
    }

    // A reference: the draws made here are seen by the caller's provider, and Run asks it how much
    // is left.
    FuzzedDataProvider& input_;
    Ref<SQLStatic> sql_;
    // Empty at the start, so the first operations mostly find no operand and do nothing until a
    // table or a value has been stored.
    std::array<Value, kSlots> slots_;
    // Keyed by address and valid only while held_ keeps the objects alive. The values inside the
    // recipes hold references too, so a recipe's parts outlive the slots they were drawn from.
    Recipes recipes_;
    std::vector<Ref<Object>> held_;  // every object that has a recipe
    // Collections and client lists that can still be changed after use. Separate from held_
    // because AddToList and CallFunction draw from it, and because the destructor has to find them
    // to break loops.
    std::vector<Ref<Object>> lists_;
    std::size_t rendered_ = 0;  // parts, as ExtentOf counts them
};

}  // namespace
}  // namespace kestrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // The interpreter is a temporary and is destroyed at the end of this statement. Its objects
    // are thus gone before the thread's SQL is ended in the next one; a named variable would live
    // until the return and reverse that order.
    kestrel::fuzz::Interpreter(input).Run();
    // The thread's SQL, and the memory the library keeps for the thread's next objects, go back
    // after every input: whatever is still allocated then is that input's leak.
    kestrel::EndSqlStaticInstance();
    return 0;
}
