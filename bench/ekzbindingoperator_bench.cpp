// Binding operators and implementation files against their baselines in the same run:
// - "AddOp" chained three deep through operator entries ((a + b) + b) + b, evaluated for every
//   object of a pool, against the same four property lookups and reads and three additions by
//   hand;
// - the same chain with an entry of the first operator written again before every evaluation
//   (and before every hand reading), with the same text: what the evaluations keep still holds;
// - reading an implementation file of 10,000 bindings against the bare tree parse of it.
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzbindingoperator.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"
#include "ekzsdk/scene/shading/ekzimplementationfilter.h"
#include "ekzsdk/scene/shading/ekzimplementationutils.h"
#include "ekzsdk/scene/shading/ekzoperatorentryview.h"
#include "ekzsdk/scene/shading/ekzpropertyentryview.h"

#include "benchsupport.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
// A million evaluations over a pool of objects small enough for a shared machine.
const int kObjects = 100000;
const int kPasses = 10;
// Serves both as the number of <bindings> elements that BindingsFile writes and as the table count
// expected back after reading.
const int kBindings = 10000;

// Mean seconds of both passes and their ratio.
void Count(benchmark::State& pState, const std::string& pWhat, double pSeconds, const std::string& pBase,
           double pBaseSeconds)
{
    // The floor of 1 keeps the divisions below defined when no iteration ran. With three
    // iterations and 6 s in total, the mean is 2 s.
    const double lRuns = static_cast<double>(std::max<benchmark::IterationCount>(pState.iterations(), 1));
    pState.counters[pWhat + "_s"] = pSeconds / lRuns;
    pState.counters[pBase + "_s"] = pBaseSeconds / lRuns;
    // Takes the totals rather than the means, as the common run count would cancel out.
    pState.counters[pWhat + "_over_" + pBase] = EkzBench::Ratio(pSeconds, pBaseSeconds);
}

// Appends one entry to the operator's table. pInput names the input to fill, and pOperatorEntry
// decides whether pSource is taken as the name of another operator or of a property on the
// evaluated object. Entries keep the order of the calls, which the rewrite in RunAddOpChain relies
// on when it asks for entry 0.
void Bind(EkzBindingOperator* pOperator, const char* pInput, const char* pSource, bool pOperatorEntry)
{
    EkzBindingTableEntry& lEntry = pOperator->AddNewEntry();
    lEntry.SetDestination(pInput);
    // The view only decides how the source is written into lEntry; it is a temporary that ends
    // with the statement, while the entry stays in the operator's table.
    if (pOperatorEntry)
        EkzOperatorEntryView(&lEntry, true, true).SetOperatorName(pSource);
    else
        EkzPropertyEntryView(&lEntry, true, true).SetProperty(pSource);
}

// pRewrite writes an entry of the first operator again before each evaluation and reading.
void RunAddOpChain(benchmark::State& pState, bool pRewrite)
{
    EkzManager* lManager = EkzManager::Create();
    std::vector<EkzObject*> lObjects;
    lObjects.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i)
    {
        EkzObject* lObject = EkzObject::Create(lManager, "object");
        // "a" cycles through 0 to 99 and "b" is 0.5, so every partial sum is a multiple of 0.5
        // that a float holds exactly. Object 37 gives 37.5, 38 and then 38.5. The exact comparison
        // of the two totals further down depends on this.
        const float lA = static_cast<float>(i % 100), lB = 0.5f;
        EkzProperty::Create(lObject, EkzFloatDT, "a").Set(&lA, eEkzFloat);
        EkzProperty::Create(lObject, EkzFloatDT, "b").Set(&lB, eEkzFloat);
        lObjects.push_back(lObject);
    }
    // The operators find each other by name: "third" takes its X from "second", which takes its X
    // from "first". Only lThird is evaluated, and the two others are reached through those
    // entries, so a renamed operator needs the matching Bind changed too.
    EkzImplementation* lImplementation = EkzImplementation::Create(lManager, "implementation");
    EkzBindingOperator* lFirst = lImplementation->AddNewBindingOperator("first", "AddOp");
    Bind(lFirst, "X", "a", false);
    Bind(lFirst, "Y", "b", false);
    EkzBindingOperator* lSecond = lImplementation->AddNewBindingOperator("second", "AddOp");
    // The true flag makes "first" an operator name; with false it would be written as a property
    // name.
    Bind(lSecond, "X", "first", true);
    Bind(lSecond, "Y", "b", false);
    EkzBindingOperator* lThird = lImplementation->AddNewBindingOperator("third", "AddOp");
    Bind(lThird, "X", "second", true);
    Bind(lThird, "Y", "b", false);

    double lOperatorSeconds = 0.0, lHandSeconds = 0.0;
    for (auto _ : pState)
    {
        // Both sums start again in each iteration, so they are compared pass for pass and an error
        // shows in the iteration that caused it.
        double lSum = 0.0;
        auto lStart = std::chrono::steady_clock::now();
        for (int lPass = 0; lPass < kPasses; ++lPass)
            for (EkzObject* lObject : lObjects)
            {
                // Entry 0 is the X entry, the first one bound to lFirst. The write sits inside the
                // timed stretch here and in the hand loop, so its cost falls on both sides of the
                // ratio.
                if (pRewrite)
                    lFirst->GetEntry(0).SetSource("a");
                // Type and value start out defined because FreeEvaluationResult receives them even
                // when Evaluate returns false.
                EEkzType lType = eEkzUndefined;
                void* lValue = nullptr;
                // The value is read as a float, matching the type of both properties, and before
                // it is freed. A failed evaluation adds nothing, which then shows as a difference
                // between the sums.
                if (lThird->Evaluate(lObject, &lType, &lValue))
                    lSum += *static_cast<float*>(lValue);
                // Releasing the result is part of every evaluation, so it is timed as part of the
                // chain.
                lThird->FreeEvaluationResult(lType, lValue);
            }
        lOperatorSeconds += EkzBench::Seconds(lStart);

        double lHandSum = 0.0;
        lStart = std::chrono::steady_clock::now();
        for (int lPass = 0; lPass < kPasses; ++lPass)
            for (EkzObject* lObject : lObjects)
            {
                if (pRewrite)
                    lFirst->GetEntry(0).SetSource("a");
                float lA = 0.0f, lB1 = 0.0f, lB2 = 0.0f, lB3 = 0.0f;
                lObject->RootProperty.FindHierarchical("a").Get(&lA, eEkzFloat);
                // "b" is looked up three times instead of being reused, once for each Y entry in
                // the chain.
                lObject->RootProperty.FindHierarchical("b").Get(&lB1, eEkzFloat);
                lObject->RootProperty.FindHierarchical("b").Get(&lB2, eEkzFloat);
                lObject->RootProperty.FindHierarchical("b").Get(&lB3, eEkzFloat);
                // Adds in the same order as the chain, in float, before widening to the double
                // total.
                lHandSum += ((lA + lB1) + lB2) + lB3;
            }
        lHandSeconds += EkzBench::Seconds(lStart);
        // An exact comparison is enough because no rounding occurs: an object averages 49.5 + 1.5
        // = 51, so a million evaluations add up to 51,000,000. Testing the sums also keeps the
        // work of both loops in use.
        if (lSum != lHandSum)
            pState.SkipWithError("the chain and the hand sums differ");
    }
    Count(pState, "chain", lOperatorSeconds, "hand", lHandSeconds);
    lManager->Destroy();
}

void BM_AddOpChainAgainstHand(benchmark::State& pState)
{
    RunAddOpChain(pState, false);
}
// One iteration runs the chain loop and the hand loop, so the time column of the library covers
// both; the counters set by Count tell them apart.
BENCHMARK(BM_AddOpChainAgainstHand)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AddOpChainRewrittenAgainstHand(benchmark::State& pState)
{
    RunAddOpChain(pState, true);
}
BENCHMARK(BM_AddOpChainRewrittenAgainstHand)->Unit(benchmark::kMillisecond)->Iterations(3);

// Builds the document in memory. Every binding has a unique name and two entries, one interface
// map and one operator map, and the destinations repeat every eight bindings: number 13 is "t13"
// with TEXCOORD5.
std::string BindingsFile()
{
    std::string lText = "<?xml version=\"1.0\"?>\n<implementation render=\"bench\">"
                        "<language name=\"CGFX\" version=\"1\"/><api name=\"PreviewColorAPI\" version=\"1\"/>"
                        "<constants><float name=\"k\" val=\"1\"/></constants>\n";
    for (int i = 0; i < kBindings; ++i)
        lText += "<bindings name=\"t" + std::to_string(i) +
                 "\" target=\"shader\"><map_interface destination=\"TEXCOORD" + std::to_string(i % 8) +
                 "\" source=\"Diffuse\"/><map_operator destination=\"x\" source=\"op\"/></bindings>\n";
    return lText + "</implementation>\n";
}

void BM_ImplementationFileAgainstTreeParse(benchmark::State& pState)
{
    // Written once ahead of the loop, so both readers open the same path and the writing is not
    // timed.
    const std::string lPath = EkzBench::WriteTempDocument("ekzimplementation", ".xml", BindingsFile());
    EkzManager* lManager = EkzManager::Create();
    EkzObject* lObject = EkzObject::Create(lManager, "shaded");
    // The first argument is the api name that BindingsFile puts in the document; change the two
    // together.
    const EkzImplementationFilter lPreview("PreviewColorAPI", "*", "*", "*");
    double lReadSeconds = 0.0, lParseSeconds = 0.0;
    for (auto _ : pState)
    {
        auto lStart = std::chrono::steady_clock::now();
        EkzImplementation* lImplementation = ParseXMLImplementationFile(lPath.c_str(), &lPreview, lObject);
        lReadSeconds += EkzBench::Seconds(lStart);
        // Runs after the read time has been taken, and tests the pointer before asking for its
        // table count.
        if (!lImplementation || lImplementation->GetTableCount() != kBindings)
            pState.SkipWithError("the file did not read back");

        lStart = std::chrono::steady_clock::now();
        // XML_PARSE_NONET keeps the parser off the network. The document is freed before the time
        // is taken, so "tree_parse" covers both building and freeing the tree.
        xmlDoc* lDocument = xmlReadFile(lPath.c_str(), nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(lDocument);
        xmlFreeDoc(lDocument);
        lParseSeconds += EkzBench::Seconds(lStart);

        // Pausing affects only the library's own clock, as both steady_clock totals are already
        // taken. Each iteration clears its implementation away so that the next starts from an
        // object without one.
        pState.PauseTiming();
        if (lImplementation)
        {
            // Taken off the object first, which would otherwise go with it as one of its sources.
            lObject->RemoveImplementation(lImplementation);
            const EkzCriteria lCriteria = EkzCriteria::ObjectType(EkzBindingTable::ClassId);
            std::vector<EkzObject*> lParts;
            // The tables are gathered before any is destroyed, so the loop that destroys them does
            // not walk a list it is changing.
            for (int i = 0; i < lImplementation->RootProperty.GetSrcObjectCount(lCriteria); ++i)
                lParts.push_back(lImplementation->RootProperty.GetSrcObject(lCriteria, i));
            for (EkzObject* lPart : lParts)
                lPart->Destroy();
            // Goes last, since the tables were found through its root property.
            lImplementation->Destroy();
        }
        pState.ResumeTiming();
    }
    Count(pState, "read", lReadSeconds, "tree_parse", lParseSeconds);
    lManager->Destroy();
}
BENCHMARK(BM_ImplementationFileAgainstTreeParse)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
