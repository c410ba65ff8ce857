// Writes the TextMate grammar of the zarnetplus language:
//   node tools/make-grammar.js KEYWORDS WORD_CHARACTERS COMMENT_WORDS RULES OUTPUT
// KEYWORDS, WORD_CHARACTERS, COMMENT_WORDS and RULES are what
// zp_print_keywords prints: the keywords one a line, the characters a word
// is made of, the comment word followed by the words after which a statement
// begins, and the line rules (header and block words, what stands before a
// line's words and between them, the include directive and what may follow
// it, the comment mark, the string quote, the number prefixes). So the
// grammar colours as keywords exactly the words the analysis leaves out, and
// headers, block ends and directives where the analysis finds them. The
// other rules follow the line scanner too: a string runs to its closing
// quote or the line's end; the comment mark outside a string starts a
// comment, and so does the comment word where a statement begins (at the
// line's start or after a line number, after a colon outside brackets, after
// Then or Else); a word is a number when it begins with a digit, with a full
// stop and a digit, or with a number prefix.
'use strict';
const fs = require('fs');

const escape = (text) => text.replace(/[.*+?^${}()|[\]\\#-]/g, '\\$&');
// A character class of the characters of `characters`.
const anyOf = (characters) => `[${characters.replace(/[\\\]\[^-]/g, '\\$&').replace(/\t/g, '\\t')}]`;

function alternatives(words) {
  const escaped = words.map(escape);
  // The longest first, so that the engine tries bin$ before bin.
  escaped.sort((a, b) => b.length - a.length || (a < b ? -1 : 1));
  return escaped.join('|');
}

function grammar(keywords, wordCharacters, commentWords, rules) {
  const wordCharacter = `[${wordCharacters.replace(/[\\\]\[^-]/g, '\\$&')}]`;
  // Before a line's words, and between the words of a header or block end.
  const indent = `^${anyOf(rules.indent)}*`;
  const separator = anyOf(rules.wordSeparators);
  const wordEndsAtSeparator = `(?=${separator}|$)`;
  const blockWords = alternatives([...rules.headerWords, ...rules.dataBlockWords]);
  const comment = escape(rules.commentMark), quote = escape(rules.stringQuote);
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
        begin: `(?i)${indent}(${alternatives(rules.dataBlockWords)})${wordEndsAtSeparator}${separator}*(${wordCharacter}*)`,
        beginCaptures: {
          1: { name: 'storage.type.function.zarnetplus' },
          2: { name: 'entity.name.function.zarnetplus' },
        },
        end: `(?i)${indent}(${escape(rules.blockEnd)})${separator}(${blockWords})${wordEndsAtSeparator}`,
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
        match: `(?i)${indent}(${alternatives(rules.headerWords)})${wordEndsAtSeparator}${separator}*(${wordCharacter}*)`,
        captures: {
          1: { name: 'storage.type.function.zarnetplus' },
          2: { name: 'entity.name.function.zarnetplus' },
        },
      },
      'block-end': {
        match: `(?i)${indent}(${escape(rules.blockEnd)})${separator}(${blockWords})${wordEndsAtSeparator}`,
        captures: {
          1: { name: 'storage.type.function.end.zarnetplus' },
          2: { name: 'storage.type.function.end.zarnetplus' },
        },
      },
      'include-line': {
        match: `(?i)${indent}(${escape(rules.include)})(?=${anyOf(rules.includeFollowers)}|$)`,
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
        begin: quote,
        beginCaptures: { 0: { name: 'punctuation.definition.string.begin.zarnetplus' } },
        end: `(${quote})|$`,
        endCaptures: { 1: { name: 'punctuation.definition.string.end.zarnetplus' } },
      },
      comment: {
        match: `(${comment}).*$`,
        name: 'comment.line.apostrophe.zarnetplus',
        captures: { 1: { name: 'punctuation.definition.comment.zarnetplus' } },
      },
      number: {
        patterns: [
          ...rules.numberPrefixes.map(([prefix, base]) => ({
            match: `(?i)${wordStart}${escape(prefix)}${wordCharacter}*`,
            name: `constant.numeric.${base}.zarnetplus`,
          })),
          {
            // "#" and a value not zero, or "#0": a file number.
            match: `(?i)${wordStart}(?:[0-9]|\\.[0-9]|#0${wordEnd}|#0*\\.?0*[1-9])${wordCharacter}*`,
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
  if (argv.length !== 5) {
    process.stderr.write('usage: node make-grammar.js KEYWORDS WORD_CHARACTERS COMMENT_WORDS RULES OUTPUT\n');
    return 2;
  }
  const [keywordFile, wordCharacterFile, commentWordFile, rulesFile, output] = argv;
  const lines = (file) => fs.readFileSync(file, 'utf8').split('\n').filter((word) => word !== '');
  const keywords = lines(keywordFile);
  const wordCharacters = fs.readFileSync(wordCharacterFile, 'utf8').trim();
  const commentWords = lines(commentWordFile);
  const empty = keywords.length === 0 ? keywordFile : wordCharacters === '' ? wordCharacterFile : commentWords.length < 2 ? commentWordFile : null;
  if (empty) {
    process.stderr.write(`make-grammar.js: ${empty} is empty\n`);
    return 1;
  }
  const rules = JSON.parse(fs.readFileSync(rulesFile, 'utf8'));
  fs.writeFileSync(output, `${JSON.stringify(grammar(keywords, wordCharacters, commentWords, rules), null, 2)}\n`);
  return 0;
}

process.exitCode = main(process.argv.slice(2));
