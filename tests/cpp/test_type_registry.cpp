// The type registry's name map and type-id caches, with a fake .NET side in place of GetTypeName.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "interop/type_registry.hpp"

namespace kalvero {
namespace {

struct FakeType {
    int id;
};

using Registry = BasicTypeRegistry<FakeType>;

// The .NET side: names by handle (a handle without one stands for a failed GetTypeName), and
// counts of the questions and of the name texts made and released.
class FakeDotnet {
public:
    struct Release {
        FakeDotnet *dotnet;
        void operator()(NativeU16String *name) const
        {
            ++dotnet->released;
            delete name;
        }
    };
    using Name = std::unique_ptr<NativeU16String, Release>;

    std::map<clr_handle, std::u16string> names;
    std::atomic<int> asked{0};
    std::atomic<int> made{0};
    std::atomic<int> released{0};
    // Called inside each question, before it is answered.
    std::function<void()> while_asked;

    Name operator()(clr_handle handle)
    {
        ++asked;
        if (while_asked)
            while_asked();
        const auto found = names.find(handle);
        if (found == names.end())
            return Name(nullptr, Release{this});
        ++made;
        return Name(new NativeU16String{found->second}, Release{this});
    }
};

TEST(TypeRegistry, NamesCompareExactlyAndALaterRegistrationReplaces)
{
    Registry registry;
    FakeType first{1}, second{2}, wide{3};
    ASSERT_TRUE(registry.register_type(u"Kalvero.SlideText", &first));
    ASSERT_TRUE(registry.register_type(u"Kalvero.\u00dc\U0001D518", &wide));
    EXPECT_EQ(registry.find(u"Kalvero.SlideText"), &first);
    EXPECT_EQ(registry.find(u"Kalvero.\u00dc\U0001D518"), &wide);
    using namespace std::literals;
    for (const std::u16string_view other : {u"kalvero.SlideText"sv, u"Kalvero.SlideText "sv, u"Kalvero.SlideTex"sv,
                                            u"Kalvero.SlideText\0"sv, u""sv, u"Kalvero.\u00dc"sv})
        EXPECT_EQ(registry.find(other), nullptr) << other.size();
    ASSERT_TRUE(registry.register_type(u"Kalvero.SlideText", &second));
    EXPECT_EQ(registry.find(u"Kalvero.SlideText"), &second);
}

TEST(TypeRegistry, EachCacheAsksDotnetAsOftenAsItsRuleSays)
{
    Registry registry;
    FakeType slide{1};
    ASSERT_TRUE(registry.register_type(u"Kalvero.SlideText", &slide));
    FakeDotnet dotnet;
    dotnet.names = {{10, u"Kalvero.SlideText"}, {11, u"Kalvero.SlideText"}, {20, u"System.Object"}};
    const auto ref = [](clr_handle handle, clr_type_id id) { return TypedHandle{handle, id}; };

    // Misses: remembered by the ref cache only.
    EXPECT_EQ(registry.find_by_ref(ref(20, 300), dotnet), nullptr);
    EXPECT_EQ(registry.find_by_ref(ref(20, 300), dotnet), nullptr);
    EXPECT_EQ(dotnet.asked, 1);
    EXPECT_EQ(registry.find_by_handle(20, 300, dotnet), nullptr);
    EXPECT_EQ(registry.find_by_handle(20, 300, dotnet), nullptr);
    EXPECT_EQ(dotnet.asked, 3) << "the handle cache remembers found types only";

    // A hit costs one question per cache, and the caches go by type id, not by handle.
    EXPECT_EQ(registry.find_by_handle(10, 400, dotnet), &slide);
    EXPECT_EQ(registry.find_by_handle(11, 400, dotnet), &slide);
    EXPECT_EQ(dotnet.asked, 4);
    EXPECT_EQ(registry.find_by_ref(ref(10, 400), dotnet), &slide);
    EXPECT_EQ(registry.find_by_ref(ref(11, 400), dotnet), &slide);
    EXPECT_EQ(dotnet.asked, 5);

    // No name counts as an unregistered one: the ref cache remembers it, the handle cache does not.
    EXPECT_EQ(registry.find_by_ref(ref(99, 500), dotnet), nullptr);
    EXPECT_EQ(registry.find_by_ref(ref(10, 500), dotnet), nullptr);
    EXPECT_EQ(dotnet.asked, 6);
    EXPECT_EQ(registry.find_by_handle(99, 501, dotnet), nullptr);
    EXPECT_EQ(registry.find_by_handle(10, 501, dotnet), &slide);
    EXPECT_EQ(dotnet.asked, 8);

    EXPECT_EQ(dotnet.made, dotnet.released) << "every name text is released";
}

TEST(TypeRegistry, TwoThreadsMissingTheSameIdBothAskAndBothStore)
{
    Registry registry;
    FakeType slide{1};
    ASSERT_TRUE(registry.register_type(u"Kalvero.SlideText", &slide));

    for (const bool by_ref : {false, true}) {
        SCOPED_TRACE(by_ref ? "find_by_ref" : "find_by_handle");
        FakeDotnet dotnet;
        dotnet.names = {{10, u"Kalvero.SlideText"}, {20, u"System.Object"}};
        // Each question waits until both threads are inside one: that only happens when no lock
        // is held across the call into .NET.
        std::mutex mutex;
        std::condition_variable both;
        int inside = 0;
        bool met = true;
        dotnet.while_asked = [&] {
            std::unique_lock lock(mutex);
            ++inside;
            both.notify_all();
            if (!both.wait_for(lock, std::chrono::seconds(10), [&] { return inside >= 2; }))
                met = false;
        };
        // A registered id for the handle cache (it stores found types only), an unregistered
        // one for the ref cache (it stores misses too).
        const clr_handle handle = by_ref ? 20 : 10;
        FakeType *const expected = by_ref ? nullptr : &slide;
        const auto find = [&] {
            return by_ref ? registry.find_by_ref(TypedHandle{handle, 700}, dotnet)
                          : registry.find_by_handle(handle, 700, dotnet);
        };
        FakeType *answers[2] = {};
        std::thread first([&] { answers[0] = find(); });
        std::thread second([&] { answers[1] = find(); });
        first.join();
        second.join();
        EXPECT_TRUE(met) << "a question was asked under a lock";
        EXPECT_EQ(answers[0], expected);
        EXPECT_EQ(answers[1], expected);
        EXPECT_EQ(dotnet.asked, 2);

        dotnet.while_asked = nullptr;
        EXPECT_EQ(find(), expected);
        EXPECT_EQ(dotnet.asked, 2) << "both stored the same answer";
        EXPECT_EQ(dotnet.made, dotnet.released);
    }
}

}  // namespace
}  // namespace kalvero
