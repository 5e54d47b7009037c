#pragma once
// The sections of program text that do not belong to one document: the header opening and the
// machine's tool and fixture tables. The lathe tool table file holds one such TOOLTABLE section.

class CProgramStream;
class CRecordReader;

void WriteHeaderSection(CProgramStream& stream, const char* fileName);
void WriteMillToolTable(CProgramStream& stream);
void WriteFixtureTable(CProgramStream& stream);
void WriteLatheToolTable(CProgramStream& stream);

int ReadMillToolTable(CRecordReader& reader);
int ReadFixtureTable(CRecordReader& reader);
int ReadLatheToolTable(CRecordReader& reader);
