// Writes the TextMate grammar of the zarnetplus language:
//   node tools/make-grammar.js KEYWORDS WORD_CHARACTERS COMMENT_WORDS OUTPUT
// KEYWORDS, WORD_CHARACTERS and COMMENT_WORDS are what zp_print_keywords
// prints: the keywords one a line, the characters a word is made of, and
// the comment word followed by the words after which a statement begins. So
// the grammar colours as keywords exactly the words the analysis leaves out.
// The other rules follow the line scanner too: a string runs to its closing
// quote or the line's end; an apostrophe outside a string starts a comment,
// and so does the comment word where a statement begins (at the line's
// start or after a line number, after a colon outside brackets, after Then
// or Else).
'use strict';
const fs = require('fs');

const blockWords = 'sub|function|cfunction|csub|definefont';

function alternatives(words) {
  const escaped = words.map((word) => word.replace(/[.*+?^${}()|[\]\\#]/g, '\\$&'));
  // The longest first, so that the engine tries bin$ before bin.
  escaped.sort((a, b) => b.length - a.length || (a < b ? -1 : 1));
  return escaped.join('|');
}

function grammar(keywords, wordCharacters, commentWords) {
  const wordCharacter = `[${wordCharacters.replace(/[\\\]\[^-]/g, '\\$&')}]`;
  const wordStart = `(?<!${wordCharacter})`;
  const wordEnd = `(?!${wordCharacter})`;
  const [commentWord, ...statementWords] = commentWords;
  // The comment word (a capture of its own) and the rest of the line.
  const commentToTheEnd = `(${alternatives([commentWord])})${wordEnd}.*$`;
  const systemNames = keywords.filter((word) => word.startsWith('mm.'));
  const others = keywords.filter((word) => !word.startsWith('mm.'));
  return {
    name: 'Zarnet Plus BASIC',
    scopeName: 'source.zarnetplus',
    patterns: [
      { include: '#embedded-block' },
      { include: '#procedure-header' },
      { include: '#block-end' },
      { include: '#include-line' },
      { include: '#line' },
    ],
    repository: {
      // CFunction and CSub bodies and DefineFont glyphs are data that the
      // analysis does not read: hexadecimal words and comments.
      'embedded-block': {
        name: 'meta.block.embedded.zarnetplus',
        begin: `(?i)^\\s*(cfunction|csub|definefont)${wordEnd}[ \\t]*(${wordCharacter}*)`,
        beginCaptures: {
          1: { name: 'storage.type.function.zarnetplus' },
          2: { name: 'entity.name.function.zarnetplus' },
        },
        end: `(?i)^\\s*(end)\\s+(${blockWords})${wordEnd}`,
        endCaptures: {
          1: { name: 'storage.type.function.end.zarnetplus' },
          2: { name: 'storage.type.function.end.zarnetplus' },
        },
        patterns: [
          { include: '#comment' },
          { match: `${wordStart}[0-9A-Fa-f]+${wordEnd}`, name: 'constant.numeric.hex.zarnetplus' },
        ],
      },
      'procedure-header': {
        match: `(?i)^\\s*(sub|function)${wordEnd}[ \\t]*(${wordCharacter}*)`,
        captures: {
          1: { name: 'storage.type.function.zarnetplus' },
          2: { name: 'entity.name.function.zarnetplus' },
        },
      },
      'block-end': {
        match: `(?i)^\\s*(end)\\s+(${blockWords})${wordEnd}`,
        captures: {
          1: { name: 'storage.type.function.end.zarnetplus' },
          2: { name: 'storage.type.function.end.zarnetplus' },
        },
      },
      'include-line': {
        match: `(?i)^\\s*(#include)${wordEnd}`,
        captures: { 1: { name: 'keyword.control.directive.include.zarnetplus' } },
      },
      line: {
        patterns: [
          { include: '#string' },
          { include: '#comment' },
          { include: '#comment-statement' },
          { include: '#brackets' },
          { include: '#number' },
          { include: '#keyword' },
        ],
      },
      // Inside brackets a colon begins no statement.
      brackets: {
        begin: '\\(',
        end: '(\\))|$',
        patterns: [
          { include: '#string' },
          { include: '#comment' },
          { include: '#brackets' },
          { include: '#number' },
          { include: '#keyword' },
        ],
      },
      'comment-statement': {
        patterns: [
          {
            match: `(?i)^[ \\t]*(?:([0-9]+)[ \\t]+)?(${commentToTheEnd})`,
            captures: {
              1: { name: 'constant.numeric.decimal.zarnetplus' },
              2: { name: 'comment.line.rem.zarnetplus' },
              3: { name: 'keyword.other.rem.zarnetplus' },
            },
          },
          {
            match: `(?i)(?<=:)[ \\t]*(${commentToTheEnd})`,
            captures: {
              1: { name: 'comment.line.rem.zarnetplus' },
              2: { name: 'keyword.other.rem.zarnetplus' },
            },
          },
          {
            match: `(?i)${wordStart}(${alternatives(statementWords)})[ \\t]+(${commentToTheEnd})`,
            captures: {
              1: { name: 'keyword.other.zarnetplus' },
              2: { name: 'comment.line.rem.zarnetplus' },
              3: { name: 'keyword.other.rem.zarnetplus' },
            },
          },
        ],
      },
      string: {
        name: 'string.quoted.double.zarnetplus',
        begin: '"',
        beginCaptures: { 0: { name: 'punctuation.definition.string.begin.zarnetplus' } },
        end: '(")|$',
        endCaptures: { 1: { name: 'punctuation.definition.string.end.zarnetplus' } },
      },
      comment: {
        match: "(').*$",
        name: 'comment.line.apostrophe.zarnetplus',
        captures: { 1: { name: 'punctuation.definition.comment.zarnetplus' } },
      },
      number: {
        patterns: [
          { match: `(?i)${wordStart}&h[0-9a-f]+${wordEnd}`, name: 'constant.numeric.hex.zarnetplus' },
          { match: `(?i)${wordStart}&b[01]+${wordEnd}`, name: 'constant.numeric.binary.zarnetplus' },
          { match: `(?i)${wordStart}&o[0-7]+${wordEnd}`, name: 'constant.numeric.octal.zarnetplus' },
          {
            match: `(?i)${wordStart}#?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:e[+-]?[0-9]+)?${wordEnd}`,
            name: 'constant.numeric.decimal.zarnetplus',
          },
        ],
      },
      keyword: {
        patterns: [
          { match: `(?i)${wordStart}(?:${alternatives(systemNames)})${wordEnd}`, name: 'variable.language.zarnetplus' },
          { match: `(?i)${wordStart}(?:${alternatives(others)})${wordEnd}`, name: 'keyword.other.zarnetplus' },
        ],
      },
    },
  };
}

function main(argv) {
  if (argv.length !== 4) {
    process.stderr.write('usage: node make-grammar.js KEYWORDS WORD_CHARACTERS COMMENT_WORDS OUTPUT\n');
    return 2;
  }
  const [keywordFile, wordCharacterFile, commentWordFile, output] = argv;
  const lines = (file) => fs.readFileSync(file, 'utf8').split('\n').filter((word) => word !== '');
  const keywords = lines(keywordFile);
  const wordCharacters = fs.readFileSync(wordCharacterFile, 'utf8').trim();
  const commentWords = lines(commentWordFile);
  const empty = keywords.length === 0 ? keywordFile : wordCharacters === '' ? wordCharacterFile : commentWords.length < 2 ? commentWordFile : null;
  if (empty) {
    process.stderr.write(`make-grammar.js: ${empty} is empty\n`);
    return 1;
  }
  fs.writeFileSync(output, `${JSON.stringify(grammar(keywords, wordCharacters, commentWords), null, 2)}\n`);
  return 0;
}

process.exitCode = main(process.argv.slice(2));
