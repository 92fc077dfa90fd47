"""Smallest use of the ekz module: import it and show the binding runtime it carries."""
import ekz

print("ekz module loaded; binding runtime", ekz.SIP_VERSION_STR)
print("runtime functions:", ", ".join(n for n in ("cast", "delete", "isdeleted", "wrapinstance") if hasattr(ekz, n)))
