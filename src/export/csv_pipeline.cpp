/*
 * Poses each row's figure angles just before writing its text, with a separate figure made for
 * every formatting thread.
 */
#include "export/csv_pipeline.h"

char* CsvFormatter::Format(CsvRow& row, char* out) {
    PoseFigureColumns(row, *figure);
    return FormatCsvRow(row, out);
}

CsvPipeline::CsvPipeline(std::FILE* output, int workerCount, std::size_t rowsPerChunk)
    : ChunkPipeline(output, workerCount, rowsPerChunk,
                    [] { return CsvFormatter{std::make_unique<Figure>(Figure::Unseen{})}; }) {}
