// Writes the language configuration of the extension (comment toggling,
// brackets, closing pairs) from the dialect table's rules, which
// zp_print_keywords --rules writes: the comment mark and the string quote
// are the scanner's own.
// Usage: node make-language-configuration.js RULES.json OUT.json
'use strict';
const fs = require('fs');

function languageConfiguration(rules) {
  return {
    comments: { lineComment: rules.commentMark },
    brackets: [['(', ')']],
    autoClosingPairs: [
      { open: '(', close: ')' },
      { open: rules.stringQuote, close: rules.stringQuote, notIn: ['string'] },
    ],
  };
}

if (require.main === module) {
  const [rulesFile, out] = process.argv.slice(2);
  const rules = JSON.parse(fs.readFileSync(rulesFile, 'utf8'));
  fs.writeFileSync(out, JSON.stringify(languageConfiguration(rules), null, 2) + '\n');
}

module.exports = { languageConfiguration };
