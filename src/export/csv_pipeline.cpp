#include "export/csv_pipeline.h"

char* CsvFormatter::Format(CsvRow& row, char* out) {
    if (figure != nullptr) PoseFigureColumns(row, *figure);
    return FormatCsvRow(row, out);
}

CsvPipeline::CsvPipeline(std::FILE* output, int workerCount, std::size_t rowsPerChunk, bool poseFigure)
    : ChunkPipeline(output, workerCount, rowsPerChunk, [poseFigure] {
          return CsvFormatter{poseFigure ? std::make_unique<Figure>(Figure::Unseen{}) : nullptr};
      }) {}
