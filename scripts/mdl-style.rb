# SPDX-License-Identifier: MIT
# mdl's style for scripts/check-line-length.sh: .editorconfig's 100 columns. A table row is one
# line of its table however long, so tables are not held to it.
rule 'MD013', :line_length => 100, :ignore_code_blocks => true, :tables => false
