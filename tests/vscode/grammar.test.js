// The grammar the extension ships, run through a TextMate tokenizer: every
// keyword the analysis knows is coloured, the words it counts as names are
// not, and strings, comments, numbers and the block words get their scopes.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { given, loadGrammar } = require('./support');

const fixture = path.join(__dirname, 'fixtures', 'colours.bas');
const fixtureLines = fs.readFileSync(fixture, 'utf8').split('\n');
// Numbers are coloured as the dialect reads them (&O17 and 00 too), though
// the analysis counts such words as names; keywords, strings and comments
// follow the analysis exactly.
const notAName = /^(keyword\.other|variable\.language|string|comment)\./;

const innermost = (token) => token.scopes[token.scopes.length - 1];
const colouring = (token) => token.scopes.filter((scope) => notAName.test(scope));

// The tokens of `lines` that cover the n-th occurrence of `word` in `line`.
function tokensOf(tokens, lines, lineIndex, word, occurrence = 1) {
  let at = -1;
  for (let n = 0; n < occurrence; n++) at = lines[lineIndex].indexOf(word, at + 1);
  assert.ok(at >= 0, `"${word}" is not in line ${lineIndex + 1}: ${lines[lineIndex]}`);
  return tokens[lineIndex].filter((token) => token.start < at + word.length && token.end > at);
}

test('the grammar', async (t) => {
  const tokenize = await loadGrammar();
  const keywords = fs.readFileSync(given('ZP_KEYWORDS'), 'utf8').split('\n').filter(Boolean);

  await t.test('colours every keyword of the analysis, in any letter case, as one token', () => {
    assert.ok(keywords.length > 300, `only ${keywords.length} keywords`);
    const lines = keywords.flatMap((word) => [`x = ${word} + 1`, `x = ${word.toUpperCase()} + 1`]);
    const tokens = tokenize(lines);
    const wrong = [];
    lines.forEach((line, index) => {
      const word = line.slice(4, -4);
      const covering = tokensOf(tokens, lines, index, word);
      const expected = word.toLowerCase().startsWith('mm.') ? 'variable.language.zarnetplus' : 'keyword.other.zarnetplus';
      if (covering.length !== 1 || covering[0].text !== word || innermost(covering[0]) !== expected) {
        wrong.push(`${word}: ${covering.map((token) => `${token.text}=${innermost(token)}`).join(' ')}`);
      }
    });
    assert.deepStrictEqual(wrong, []);
  });

  await t.test('colours no word the analysis counts as a name as a keyword, string or comment', () => {
    const json = JSON.parse(execFileSync(given('ZP_CLI'), ['--format', 'json', fixture], { encoding: 'utf8' }));
    const tokens = tokenize(fixtureLines);
    const wrong = [];
    let words = 0;
    for (const row of json.names) {
      for (const [, line, column, length] of row.positions) {
        words++;
        const start = column - 1;
        const covering = tokens[line - 1].filter((token) => token.start < start + length && token.end > start);
        const scopes = covering.flatMap(colouring);
        if (scopes.length > 0) wrong.push(`line ${line} ${fixtureLines[line - 1].substr(start, length)}: ${scopes.join(' ')}`);
      }
    }
    assert.ok(words > 20, `the analysis counted only ${words} words`);
    assert.deepStrictEqual(wrong, []);
  });

  await t.test('gives strings, comments, numbers and block words their scopes', () => {
    const tokens = tokenize(fixtureLines);
    // line, text, occurrence, the scope of each token covering it (innermost)
    const cases = [
      [1, "' colours.bas", 1, ['punctuation.definition.comment.zarnetplus', 'comment.line.apostrophe.zarnetplus']],
      [2, '#Include', 1, ['keyword.control.directive.include.zarnetplus']],
      [2, '"lib/sprites.inc"', 1, ['punctuation.definition.string.begin.zarnetplus', 'string.quoted.double.zarnetplus', 'punctuation.definition.string.end.zarnetplus']],
      [3, 'Dim', 1, ['keyword.other.zarnetplus']],
      [3, 'mm.verx', 1, ['source.zarnetplus']],
      [3, 'printer', 1, ['source.zarnetplus']],
      [4, '&HFF', 1, ['constant.numeric.hex.zarnetplus']],
      [4, '&B1010', 1, ['constant.numeric.binary.zarnetplus']],
      [4, '&O17', 1, ['constant.numeric.octal.zarnetplus']],
      [5, 'Sub', 1, ['storage.type.function.zarnetplus']],
      [5, 'Show', 1, ['entity.name.function.zarnetplus']],
      [5, 'label$', 1, ['source.zarnetplus']],
      // datetime$( is an entry of the list, datetime$ is not: the analysis counts it.
      [6, 'DateTime$', 1, ['source.zarnetplus']],
      [6, 'dimension', 1, ['source.zarnetplus']],
      [7, "it's", 1, ['string.quoted.double.zarnetplus']],
      [7, '\' a comment: Print "x"', 1, ['punctuation.definition.comment.zarnetplus', 'comment.line.apostrophe.zarnetplus']],
      [8, '#1', 1, ['constant.numeric.decimal.zarnetplus']],
      [8, 'MM.VER', 1, ['variable.language.zarnetplus']],
      [8, 'x.if', 1, ['source.zarnetplus']],
      [9, '1.5e3', 1, ['constant.numeric.decimal.zarnetplus']],
      [9, '.5', 1, ['constant.numeric.decimal.zarnetplus']],
      [9, 'Sub', 1, ['keyword.other.zarnetplus']],
      // A string never closed runs to the line's end; the apostrophe in it starts no comment.
      [10, "unclosed ' not a comment", 1, ['string.quoted.double.zarnetplus']],
      // The comment word begins a comment where a statement begins, not inside brackets.
      [11, 'rem', 1, ['keyword.other.zarnetplus']],
      [11, 'b', 1, ['source.zarnetplus']],
      [11, 'REM', 1, ['keyword.other.rem.zarnetplus']],
      [11, ' words after REM are a comment', 1, ['comment.line.rem.zarnetplus']],
      [12, 'End Sub', 1, ['storage.type.function.end.zarnetplus', 'source.zarnetplus', 'storage.type.function.end.zarnetplus']],
      [13, 'Function', 1, ['storage.type.function.zarnetplus']],
      [13, 'Twice', 1, ['entity.name.function.zarnetplus']],
      [14, '2', 1, ['constant.numeric.decimal.zarnetplus']],
      [16, 'CFunction', 1, ['storage.type.function.zarnetplus']],
      [16, 'Blink', 1, ['entity.name.function.zarnetplus']],
      [17, '27BDFFF8', 1, ['constant.numeric.hex.zarnetplus']],
      [17, "' the body is data", 1, ['punctuation.definition.comment.zarnetplus', 'comment.line.apostrophe.zarnetplus']],
      [18, 'End', 1, ['storage.type.function.end.zarnetplus']],
      [19, 'DefineFont', 1, ['storage.type.function.zarnetplus']],
      [20, 'FF818181', 1, ['constant.numeric.hex.zarnetplus']],
      [23, 'Twice', 1, ['source.zarnetplus']],
      [23, '"a""b"', 1, ['punctuation.definition.string.begin.zarnetplus', 'string.quoted.double.zarnetplus', 'punctuation.definition.string.end.zarnetplus',
        'punctuation.definition.string.begin.zarnetplus', 'string.quoted.double.zarnetplus', 'punctuation.definition.string.end.zarnetplus']],
      [24, 'GoTo', 1, ['keyword.other.zarnetplus']],
      [24, 'rem', 1, ['keyword.other.rem.zarnetplus']],
      [24, ' back', 1, ['comment.line.rem.zarnetplus']],
      [25, '10', 1, ['constant.numeric.decimal.zarnetplus']],
      [25, 'REM', 1, ['keyword.other.rem.zarnetplus']],
      [26, 'Then', 1, ['keyword.other.zarnetplus']],
      [26, ' q Else y', 1, ['comment.line.rem.zarnetplus']],
    ];
    const wrong = [];
    for (const [line, text, occurrence, expected] of cases) {
      const found = tokensOf(tokens, fixtureLines, line - 1, text, occurrence).map(innermost);
      if (JSON.stringify(found) !== JSON.stringify(expected)) wrong.push(`line ${line} ${text}: ${found.join(' ')}`);
    }
    assert.deepStrictEqual(wrong, []);
  });

  await t.test('finds headers, block ends and directives on the lines the analysis finds them', () => {
    // line, and whether it is a header, block end or directive; a tab-led line is an ordinary line
    const cases = [
      ['  Sub Go', true], ['\tSub Go', false], ['Sub\tGo', false], ['Function', true], ['Subway = 1', false],
      ['End Sub', true], ['End  Sub', false], ['\tEnd Sub', false], ['End Subs', false],
      ['  #Include "a"', true], ['#include\t"a"', true], ['\t#include "a"', false], ['#includes = 1', false],
    ];
    const found = /^(storage\.type\.function|keyword\.control\.directive)/;
    const wrong = cases.filter(([line, marked]) => tokenize([line])[0].some((token) => token.scopes.some((s) => found.test(s))) !== marked);
    assert.deepStrictEqual(wrong, []);
  });

  await t.test('colours as numbers the words the analysis reads as numbers', () => {
    const words = ['00', '7abc', '.5', '1e3', '&HFF', '&hzz', '&B2', '&O9', '#0', '#1', '#0.5'];
    const names = ['#00', 'x1', 'e5', '&x', 'a.5'];
    // True when the word is one token, a number's.
    const numeric = (word) => {
      const lines = [`x = ${word} + 1`];
      const covering = tokensOf(tokenize(lines), lines, 0, word);
      return covering.length === 1 && covering[0].text === word && innermost(covering[0]).startsWith('constant.numeric.');
    };
    assert.deepStrictEqual(words.filter((word) => !numeric(word)), []);
    assert.deepStrictEqual(names.filter(numeric), []);
  });

  await t.test('ends the data of a CFunction, CSub or DefineFont block at its End line', () => {
    const lines = ['CSub blink', '  Print 1', 'End CSub', 'Print 1'];
    const tokens = tokenize(lines);
    assert.deepStrictEqual(tokensOf(tokens, lines, 1, 'Print').map(innermost), ['meta.block.embedded.zarnetplus']);
    assert.deepStrictEqual(tokensOf(tokens, lines, 3, 'Print').map(innermost), ['keyword.other.zarnetplus']);
  });
});
