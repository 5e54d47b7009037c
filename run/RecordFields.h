#pragma once
// A run record's fields described once: where each lies in the image and which word shows it in the
// G-code line and in the display text. Store, load and compose all follow the one table, so the
// image offsets cannot disagree between them, and FieldsFitImage checks at compile time that no two
// fields overlap and all lie in the image after its header.

#include <string>

#include "run/RunDataRecord.h"

template <class R>
struct RecordField {
  enum Kind : unsigned char { Real, Integer, Text };

  Kind kind = Real;
  int offset = 0;
  double R::*real = nullptr;
  int R::*integer = nullptr;
  int textSize = 0;
  const char* (R::*getText)() const = nullptr;
  void (R::*setText)(const char*) = nullptr;
  const char* lineWord = nullptr;     // none: the field is not in the G-code line
  const char* displayWord = nullptr;  // none: the field is not in the display text
  int linePrecision = 4;              // digits of a real in the line; the display always shows six

  constexpr int Size() const { return kind == Real ? 8 : kind == Integer ? 4 : textSize; }
};

// The builders of a table's rows for records of class R.
template <class R>
struct FieldsOf {
  using Field = RecordField<R>;

  // A real shown as word and value in both texts.
  static constexpr Field Real(int offset, double R::*value, const char* word, int linePrecision = 4) {
    return RealWords(offset, value, word, word, linePrecision);
  }
  static constexpr Field RealWords(int offset, double R::*value, const char* lineWord, const char* displayWord,
                                   int linePrecision = 4) {
    Field field = Make(Field::Real, offset, lineWord, displayWord);
    field.real = value;
    field.linePrecision = linePrecision;
    return field;
  }
  static constexpr Field Int(int offset, int R::*value, const char* word) { return IntWords(offset, value, word, word); }
  static constexpr Field IntWords(int offset, int R::*value, const char* lineWord, const char* displayWord) {
    Field field = Make(Field::Integer, offset, lineWord, displayWord);
    field.integer = value;
    return field;
  }
  // An integer kept in the image only.
  static constexpr Field StoredInt(int offset, int R::*value) { return IntWords(offset, value, nullptr, nullptr); }
  // A fixed text field, zero-padded in the image and shown in neither text.
  static constexpr Field StoredText(int offset, int size, const char* (R::*get)() const, void (R::*set)(const char*)) {
    Field field = Make(Field::Text, offset, nullptr, nullptr);
    field.textSize = size;
    field.getText = get;
    field.setText = set;
    return field;
  }

 private:
  static constexpr Field Make(typename Field::Kind kind, int offset, const char* lineWord, const char* displayWord) {
    Field field;
    field.kind = kind;
    field.offset = offset;
    field.lineWord = lineWord;
    field.displayWord = displayWord;
    return field;
  }
};

// The image's first eight bytes are its header: the class word, the length and the type.
constexpr int RecordHeaderSize = 8;

template <class R, int N>
constexpr bool FieldsFitImage(const RecordField<R> (&fields)[N], int imageLength) {
  for (int i = 0; i < N; ++i) {
    const int start = fields[i].offset, end = start + fields[i].Size();
    if (fields[i].Size() <= 0 || start < RecordHeaderSize || end > imageLength) return false;
    for (int j = 0; j < i; ++j) {
      const int otherStart = fields[j].offset, otherEnd = otherStart + fields[j].Size();
      if (start < otherEnd && otherStart < end) return false;
    }
  }
  return true;
}

template <class R, int N>
void StoreFields(const R& record, const RecordField<R> (&fields)[N], RecordImage& image) {
  for (const RecordField<R>& field : fields) {
    switch (field.kind) {
      case RecordField<R>::Real: image.PutDouble(field.offset, record.*field.real); break;
      case RecordField<R>::Integer: image.PutInt(field.offset, record.*field.integer); break;
      case RecordField<R>::Text: image.PutText(field.offset, field.textSize, (record.*field.getText)()); break;
    }
  }
}

template <class R, int N>
void LoadFields(R& record, const RecordField<R> (&fields)[N], const RecordImage& image) {
  for (const RecordField<R>& field : fields) {
    switch (field.kind) {
      case RecordField<R>::Real: record.*field.real = image.GetDouble(field.offset); break;
      case RecordField<R>::Integer: record.*field.integer = image.GetInt(field.offset); break;
      case RecordField<R>::Text: {
        char text[RecordImage::MaxLength + 1];
        image.GetText(field.offset, field.textSize, text);
        (record.*field.setText)(text);
        break;
      }
    }
  }
}

// Appends the words of the fields the text shows, in table order.
template <class R, int N>
void ComposeFields(const R& record, const RecordField<R> (&fields)[N], std::string& out, bool line) {
  for (const RecordField<R>& field : fields) {
    const char* word = line ? field.lineWord : field.displayWord;
    if (word == nullptr) continue;
    if (field.kind == RecordField<R>::Real) {
      out += word;
      AppendFixed(out, line ? field.linePrecision : 6, record.*field.real);
    } else if (field.kind == RecordField<R>::Integer) {
      AppendIntWord(out, word, record.*field.integer);
    }
  }
}
