#!/usr/bin/env python3
"""The commit-msg hook of scripts/git-hooks against a table of messages:
each is taken (status 0) or refused with its reason on standard error,
as git runs the hook, with the message in a file.

    check_commit_msg.py HOOK
"""
import os
import subprocess
import sys
import tempfile
import unittest

HOOK = None
SUBJECT_72 = "Subject of exactly seventy-two characters, which is the most it may have"
BODY = "\n\nThe body says what changed and why.\n"

# (case, message, the reason it is refused, or None when it is taken)
MESSAGES = [
    ("a subject, a blank line, a body", "Add the agenda" + BODY, None),
    ("a subject of 72 characters", SUBJECT_72 + BODY, None),
    ("a subject of 73 characters", SUBJECT_72 + "s" + BODY,
     "the subject is 73 characters; at most 72"),
    ("72 characters, some of them two bytes", "ƒ" * 72 + BODY, None),
    ("73 characters, some of them two bytes", "ƒ" * 73 + BODY,
     "the subject is 73 characters; at most 72"),
    ("a body of several paragraphs", "Add the agenda" + BODY + "\nAnd more.\n", None),
    ("git's comment lines around it", "# Please enter the commit message\nAdd the agenda" +
     BODY + "# On branch house\n", None),
    ("no subject", "\n\nOnly a body.\n", "the message has no subject"),
    ("nothing but comments", "# Please enter the commit message\n", "the message has no subject"),
    ("an empty message", "", "the message has no subject"),
    ("a subject alone", "Add the agenda\n", "a body after the subject says what changed and why"),
    ("a body of blanks", "Add the agenda\n\n  \n", "a body after the subject says"),
    ("a body with no blank line before it", "Add the agenda\nIt lists the days.\n",
     "the subject is followed by a blank line before the body"),
    ("WIP:", "WIP: the agenda" + BODY, "no work-in-progress commits"),
    ("wip", "wip agenda" + BODY, "no work-in-progress commits"),
    ("fixup!", "fixup! Add the agenda" + BODY, "no work-in-progress commits"),
    ("squash!", "squash! Add the agenda" + BODY, "no work-in-progress commits"),
    ("a merge with its subject alone", "Merge branch house: the agenda\n", None),
    ("a merge with a body", "Merge branch house: the agenda" + BODY, None),
    ("a merge of 73 characters", "Merge branch house: " + "m" * 53 + "\n",
     "the subject is 73 characters; at most 72"),
    ("a merge with no blank line", "Merge branch house\nthe agenda\n",
     "the subject is followed by a blank line before the body"),
]


class CommitMsgTest(unittest.TestCase):
    def hook(self, message):
        with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix="COMMIT_EDITMSG") as f:
            f.write(message)
            f.flush()
            # git runs hooks in whatever locale the committer has.
            env = dict(os.environ, LC_ALL="C", LANG="C")
            return subprocess.run([HOOK, f.name], capture_output=True, text=True, env=env,
                                  timeout=30)

    def test_the_messages_it_takes_and_refuses(self):
        for case, message, reason in MESSAGES:
            with self.subTest(case):
                result = self.hook(message)
                if reason is None:
                    self.assertEqual((result.returncode, result.stderr), (0, ""))
                else:
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertTrue(result.stderr.startswith("commit-msg: " + reason),
                                    result.stderr)


if __name__ == "__main__":
    HOOK = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
