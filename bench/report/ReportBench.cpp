// A listing of 8 columns to PDF: pages per second on one core and the memory the run takes
// beyond the data set (the peak resident size during the run minus the size before it).
#include "platform/db/DBClient.h"
#include "platform/report/QuickRpt.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// Resident and peak resident size of the process in kB (Linux /proc).
long StatusKb(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The key carries its colon, so "VmRSS:" matches only that line's start. stol skips the blanks
    // after it and stops at the unit: "VmHWM:   2048 kB" gives 2048. A key that is not found gives
    // 0.
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    return 0;
}

// Makes the peak resident size start again from the current one.
void ResetPeak()
{
    // The temporary stream is flushed and closed at the end of this statement, so the peak is
    // already reset when the caller starts its work.
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Builds the listing's records in memory, numbered from 1 to count. Listing takes the fields by
// index, so their order here decides which column gets which width and mask.
std::unique_ptr<TClientDataSet> Rows(int count)
{
    auto data = std::make_unique<TClientDataSet>();
    data->FieldDefs().Add("CODIGO", ftInteger);
    data->FieldDefs().Add("NOME", ftString, 40);
    data->FieldDefs().Add("CIDADE", ftString, 30);
    data->FieldDefs().Add("UF", ftString, 2);
    data->FieldDefs().Add("EMISSAO", ftDate);
    data->FieldDefs().Add("VENCIMENTO", ftDate);
    data->FieldDefs().Add("VALOR", ftFloat);
    data->FieldDefs().Add("SALDO", ftFloat);
    // The definitions must be complete by now, as the loop below fills the fields made from them.
    data->CreateDataSet();
    for (int i = 1; i <= count; ++i) {
        data->Append();
        data->Fields(0)->SetAsInteger(i);
        data->Fields(1)->SetAsString(QStringLiteral("Cliente Exemplo %1 Ltda").arg(i));
        data->Fields(2)->SetAsString(i % 2 ? "Curitiba" : "São José dos Pinhais");
        data->Fields(3)->SetAsString("PR");
        // The dates repeat every 300 records: record 1 has 2 January and record 300 is back on 1
        // January. The due date stays 31 days after the issue.
        data->Fields(4)->SetAsDateTime(EncodeDate(2024, 1, 1) + i % 300);
        data->Fields(5)->SetAsDateTime(EncodeDate(2024, 2, 1) + i % 300);
        data->Fields(6)->SetAsFloat(1000.0 + i * 3.17);
        data->Fields(7)->SetAsFloat(i * 1.11);
        data->Post();
    }
    return data;
}

// Lays out title, column captions, one detail line per record and a page number. The report keeps
// a plain pointer to data, so the caller must keep the data set alive as long as the report.
void Listing(TComponent *owner, TQuickRep *report, TDataSet *data)
{
    report->SetDataSet(data);
    auto *header = new TQRBand(owner, rbPageHeader);
    header->SetParentReport(report);
    header->SetHeight(30);
    auto *title = new TQRLabel(owner);
    title->SetParent(header);
    title->SetCaption("Listagem de Títulos");
    title->Font()->SetSize(14);
    auto *columns = new TQRBand(owner, rbColumnHeader);
    columns->SetParentReport(report);
    columns->SetHeight(18);
    columns->SetColor(clSilver);
    auto *detail = new TQRBand(owner, rbDetail);
    detail->SetParentReport(report);
    detail->SetHeight(15);
    // One width per field of Rows, in the same order. The running left edge goes 0, 50, 230, 360,
    // 390, 470, 550, 640 and the last column ends at 710.
    const double widths[] = {50, 180, 130, 30, 80, 80, 90, 70};
    double left = 0;
    for (int c = 0; c < 8; ++c) {
        auto *caption = new TQRLabel(owner);
        caption->SetParent(columns);
        caption->SetCaption(data->Fields(c)->FieldName());
        caption->SetBounds(left, 1, widths[c], 16);
        caption->Font()->SetStyle(fsBold);
        auto *text = new TQRDBText(owner);
        text->SetParent(detail);
        text->SetDataSet(data);
        text->SetDataField(data->Fields(c)->FieldName());
        text->SetBounds(left, 0, widths[c], 15);
        text->Font()->SetSize(8);
        // Columns 6 and 7 are VALOR and SALDO, the two float fields.
        if (c >= 6) {
            text->SetMask("#,##0.00");
            text->SetAlignment(taRightJustify);
        }
        left += widths[c];
    }
    auto *footer = new TQRBand(owner, rbPageFooter);
    footer->SetParentReport(report);
    footer->SetHeight(20);
    auto *page = new TQRSysData(owner);
    page->SetParent(footer);
    page->SetData(qrsPageNumber);
    page->SetText("Página: ");
    page->SetBounds(600, 2, 100, 16);
}

void BM_ListingToPdf(benchmark::State &state)
{
    const int rows = int(state.range(0));
    // Built outside the timed loop, and declared before owner so that it is destroyed after it.
    auto data = Rows(rows);
    TComponent owner;
    auto *report = new TQuickRep(&owner);
    Listing(&owner, report, data.get());
    QTemporaryDir folder;
    const QString file = folder.filePath("listagem.pdf");
    orlex::report::SetProgressHandler([](int) { return true; });
    int pages = 0;
    long extraKb = 0;
    for (auto _ : state) {
        // The data set is already resident here, so the subtraction leaves it out. The largest
        // difference of the iterations is kept.
        const long before = StatusKb("VmRSS:");
        ResetPeak();
        report->ExportToPdf(file);
        extraKb = std::max(extraKb, StatusKb("VmHWM:") - before);
        pages = report->PageNumber();
    }
    state.counters["pages"] = pages;
    // pages is the count of one run, so it is multiplied by the iterations before kIsRate divides
    // by the elapsed time: 50 pages in 40 iterations over 2 s give 1000 per second.
    state.counters["pages_per_s"] =
        benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["run_extra_MB"] = double(extraKb) / 1024.0;
    state.counters["pdf_MB"] = double(QFile(file).size()) / (1024.0 * 1024.0);
}
// Two sizes, four times apart, show whether the extra memory grows with the number of pages.
BENCHMARK(BM_ListingToPdf)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The layout alone (pages laid out and dropped): what the PDF writing adds is the difference.
void BM_ListingLayout(benchmark::State &state)
{
    auto data = Rows(int(state.range(0)));
    TComponent owner;
    auto *report = new TQuickRep(&owner);
    Listing(&owner, report, data.get());
    int pages = 0;
    for (auto _ : state) {
        pages = 0;
        // The comma expression counts the page and then yields true as the callback's answer.
        report->ProducePages([&](const orlex::report::TPreparedPage &) { return ++pages, true; });
    }
    state.counters["pages_per_s"] =
        benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ListingLayout)->Arg(10000)->Unit(benchmark::kMillisecond);

// One value through the listing's money mask, the text every numeric cell of a listing takes.
void BM_FormatFloat(benchmark::State &state)
{
    const QString mask = QStringLiteral("#,##0.00");
    double value = 1000.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatFloat(mask, value));
        // Another number each pass, so the formatting is not measured on a single value.
        value += 3.17;
    }
}
BENCHMARK(BM_FormatFloat);

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication, which picks its platform plugin when constructed; no display is
    // needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
