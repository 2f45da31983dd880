#pragma once

#include <cstdio>
#include <memory>

#include "export/chunk_pipeline.h"
#include "export/csv_row.h"
#include "model/figure.h"

// Formats CSV rows on one thread of a ChunkPipeline. Rows whose figure angles are still to
// come get them here, from a figure of its own.
struct CsvFormatter {
    using Row = CsvRow;
    static constexpr std::size_t kLongestRow = kLongestCsvRow;

    std::unique_ptr<Figure> figure;

    char* Format(CsvRow& row, char* out);
};

// CSV rows formatted in chunks on worker threads and written in their order (ChunkPipeline).
class CsvPipeline : public ChunkPipeline<CsvFormatter> {
public:
    CsvPipeline(std::FILE* out, int workers, std::size_t chunkRows);
};
